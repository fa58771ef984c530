/*
 * Decodes the byte list sent by the page into a PDF and passes it to print_pdf with a title and,
 * under automation, an export path. The command name, the window and the bytes are checked in that
 * order, and the first failure is answered as an error before any printing starts. From then on
 * the completion callback owns the answer.
 */
#include "desktop/commands/print_commands.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "desktop/printing/pdf_print.hpp"

namespace tessel {
namespace {

using nlohmann::json;

// Started for automation, the print command writes the pages to the PDF file this names
// instead of showing the print dialog.
constexpr const char* kPrintToFileVariable = "TESSEL_PRINT_TO_FILE";

// A PDF's bytes as the page sends them: a list of whole numbers from 0 to 255.
std::optional<std::vector<std::uint8_t>> byte_list(const json& value) {
  // Checked before the reserve below, so an oversized list costs no second allocation.
  if (!value.is_array() || value.empty() || value.size() > kMaxPrintBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(value.size());
  for (const json& item : value) {
    if (!item.is_number_integer()) return std::nullopt;
    // Read at full width and range-checked before the cast: 256 is refused here, where a cast
    // alone would turn it into 0.
    long long n = item.get<long long>();
    if (n < 0 || n > 255) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(n));
  }
  return bytes;
}

}  // namespace

void printing_command(Shell& shell, const std::string& key, const json& args, AnswerFn& answer) {
  const std::string cmd = command_of(key);
  if (cmd != "print_pdf") return answer(not_supported(key));
  if (!shell.window || shell.window_gone) return answer(answer_error("window not found"));
  auto given = value_ref_arg(cmd, args, "bytes");
  if (!given) return answer(answer_error(given.error()));
  auto bytes = byte_list(*given.value());
  if (!bytes) {
    return answer(answer_error(invalid_args_text(cmd, "bytes", "expected a list of numbers from 0 to 255")));
  }
  std::string title = args.contains("title") && args.at("title").is_string() ? args.at("title").get<std::string>() : "";
  std::optional<std::filesystem::path> export_to;
  if (shell.automation) {
    const char* file = std::getenv(kPrintToFileVariable);
    if (file && *file) export_to = std::filesystem::path(file);
  }
  print_pdf(shell.window, std::move(*bytes), title, std::move(export_to),
            [answer = std::move(answer)](std::optional<PrintOutcome> outcome, std::string error) mutable {
              // No outcome means printing failed and `error` says why; a cancelled dialog is an
              // ordinary value, not an error.
              if (!outcome) return answer(answer_error(std::move(error)));
              answer(answer_value(*outcome == PrintOutcome::Printed ? "printed" : "cancelled"));
            });
}

}  // namespace tessel
