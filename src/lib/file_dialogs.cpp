/*
 * Builds the request for each kind of file dialog, chooses the folder it starts in and runs it
 * through a DialogRunner. The request builders only fill in data; show_dialog is the one place
 * that calls the runner. A start folder is first derived from known data file paths and can then
 * be checked for existence with existing_folder, since the derivation works on text alone.
 */
#include "lib/file_dialogs.hpp"

#include "lib/path_names.hpp"

namespace tessel {

// Opening accepts two extensions, while the save dialog below offers only "tessel".
DialogRequest workspace_open_dialog_request(std::optional<std::filesystem::path> start_folder) {
  return {DialogKind::OpenFile, DialogFilter{"Tessel", {"tessel", "zqtl"}}, std::move(start_folder), std::nullopt};
}

DialogRequest workspace_save_dialog_request(std::optional<std::filesystem::path> start_folder) {
  return {DialogKind::SaveFile, DialogFilter{"Tessel", {"tessel"}}, std::move(start_folder),
          std::string(kDefaultDataFileName)};
}

// A folder has no extension to filter by and no name to suggest, so both stay empty.
DialogRequest backup_folder_dialog_request(std::optional<std::filesystem::path> start_folder) {
  return {DialogKind::PickFolder, std::nullopt, std::move(start_folder), std::nullopt};
}

DialogRequest backup_open_dialog_request(std::optional<std::filesystem::path> start_folder) {
  return {DialogKind::OpenFile, DialogFilter{"Copias Tessel", {"tesselbackup", "rkbackup", "zqbackup"}},
          std::move(start_folder), std::nullopt};
}

DialogRequest pdf_save_dialog_request(std::optional<std::filesystem::path> start_folder,
                                      const std::string& suggested_file_name) {
  return {DialogKind::SaveFile, DialogFilter{"PDF", {"pdf"}}, std::move(start_folder), suggested_file_name};
}

// The configured path wins when it has a parent; otherwise the snapshot's folder stands. With
// snapshot "/a/x.tessel" and configured "/b/y.tessel" the result is "/b"; with no configured path
// it is "/a".
std::optional<std::filesystem::path> data_file_start_folder(const std::optional<std::string>& snapshot_path,
                                                            const std::optional<std::string>& configured_path) {
  std::optional<std::string> folder;
  if (snapshot_path) folder = parent_path_text(*snapshot_path);
  if (configured_path) {
    if (auto parent = parent_path_text(*configured_path)) folder = std::move(parent);
  }
  // An empty parent names no folder, so the dialog gets no start folder at all.
  if (!folder || folder->empty()) return std::nullopt;
  return std::filesystem::path(*folder);
}

std::optional<std::filesystem::path> existing_folder(const std::optional<std::filesystem::path>& folder) {
  if (!folder) return std::nullopt;
  // The error_code form keeps an unreadable path from throwing; it simply counts as no folder.
  std::error_code ec;
  if (!std::filesystem::exists(*folder, ec) || ec) return std::nullopt;
  return folder;
}

// Having no runner looks the same to the caller as a cancelled dialog: nullopt, not an error.
std::optional<std::string> show_dialog(const DialogRunner& runner, const DialogRequest& request) {
  if (!runner) return std::nullopt;
  auto chosen = runner(request);
  if (!chosen) return std::nullopt;
  return path_to_text(*chosen);
}

}  // namespace tessel
