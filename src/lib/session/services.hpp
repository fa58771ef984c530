#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessel {

struct SettingsStore;

// One named extension filter of a file dialog, e.g. {"Tessel", {"tessel"}}.
struct DialogFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; matched without regard to case
};

enum class DialogKind { OpenFile, SaveFile, PickFolder };

struct DialogRequest {
  DialogKind kind = DialogKind::OpenFile;
  std::optional<DialogFilter> filter;
  std::optional<std::filesystem::path> start_folder;
  std::optional<std::string> suggested_name;
  // An open dialog shows this file already selected (in its own folder), so Enter takes it.
  std::optional<std::filesystem::path> selected_file;
};

// Shows one native dialog and waits for it. nullopt when the user cancelled.
// The window installs the GTK implementation; tests and --automation install the
// answer-file implementation (TESSEL_DIALOG_ANSWERS).
using DialogRunner = std::function<std::optional<std::filesystem::path>(const DialogRequest&)>;

// What the shell lends to the command bodies: the "application handle".
struct AppServices {
  std::filesystem::path app_data_dir;  // $XDG_DATA_HOME/com.pelmorant.tessel
  SettingsStore* settings = nullptr;   // settings.json, shared with the interface
  DialogRunner dialogs;                // may be empty: dialog commands then answer null
};

}  // namespace tessel
