#pragma once

// Printing a PDF held in memory: the system print dialog, then every page drawn by poppler.

#include <gtk/gtk.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessel {

enum class PrintOutcome { Printed, Cancelled };

// The outcome, or (when it is empty) the text of what went wrong.
using PrintFinished = std::function<void(std::optional<PrintOutcome> outcome, std::string error)>;

// The largest PDF the window takes for printing.
inline constexpr std::size_t kMaxPrintBytes = 256u * 1024u * 1024u;

// Shows the print dialog over `parent` and prints the pages, each turned to the orientation of
// its own page. With `export_to` set no dialog is shown: the same operation writes the pages
// to that PDF file (the window started for automation uses this). `finished` runs once, on the
// main thread; call this on the main thread.
void print_pdf(GtkWindow* parent, std::vector<std::uint8_t> bytes, const std::string& title,
               std::optional<std::filesystem::path> export_to, PrintFinished finished);

}  // namespace tessel
