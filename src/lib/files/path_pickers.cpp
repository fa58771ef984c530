/*
 * Turns each file command into a DialogRequest, runs it through app.dialogs and hands the chosen
 * path back as text. The request builders only fill in fields and touch no disk; the folder is
 * worked out beforehand. For data files and PDFs it comes from the last snapshot and the
 * configuration, for backups from the backup settings. Either way it passes existing_folder before
 * it enters a request, so a folder that is gone becomes "no start folder" and the dialog is still
 * shown.
 */
#include "lib/files/path_pickers.hpp"

#include <chrono>

#include "base/path_names.hpp"
#include "base/text.hpp"
#include "lib/backup/backup.hpp"
#include "lib/session/workspace_config.hpp"
#include "platform/platform.hpp"

namespace tessel {

// Opening also accepts "zqtl" files, while the save dialog below offers "tessel" alone.
DialogRequest workspace_open_dialog_request(std::optional<std::filesystem::path> start_folder) {
  return {DialogKind::OpenFile, DialogFilter{"Tessel", {"tessel", "zqtl"}}, std::move(start_folder), std::nullopt};
}

DialogRequest workspace_save_dialog_request(std::optional<std::filesystem::path> start_folder) {
  return {DialogKind::SaveFile, DialogFilter{"Tessel", {"tessel"}}, std::move(start_folder),
          std::string(kDefaultDataFileName)};
}

DialogRequest backup_folder_dialog_request(std::optional<std::filesystem::path> start_folder) {
  return {DialogKind::PickFolder, std::nullopt, std::move(start_folder), std::nullopt};
}

DialogRequest backup_open_dialog_request(std::optional<std::filesystem::path> start_folder) {
  // pick_backup_file searches with this same list to preselect a file, so an extension added here
  // reaches both the filter and the preselection.
  return {DialogKind::OpenFile, DialogFilter{"Copias Tessel", {"tesselbackup", "rkbackup", "zqbackup"}},
          std::move(start_folder), std::nullopt};
}

DialogRequest pdf_save_dialog_request(std::optional<std::filesystem::path> start_folder,
                                      const std::string& suggested_file_name) {
  return {DialogKind::SaveFile, DialogFilter{"PDF", {"pdf"}}, std::move(start_folder), suggested_file_name};
}

std::optional<std::filesystem::path> data_file_start_folder(const std::optional<std::string>& snapshot_path,
                                                            const std::optional<std::string>& configured_path) {
  // The snapshot's folder is set first and the configured one replaces it. With "/a/x.tessel" and
  // "/b/y.tessel" the answer is "/b". A configured bare "y.tessel" has an empty parent, which
  // still replaces "/a", so the answer is nullopt and not "/a".
  std::optional<std::string> folder;
  if (snapshot_path) folder = parent_path_text(*snapshot_path);
  if (configured_path) {
    if (auto parent = parent_path_text(*configured_path)) folder = std::move(parent);
  }
  if (!folder || folder->empty()) return std::nullopt;
  return std::filesystem::path(*folder);
}

std::optional<std::filesystem::path> existing_folder(const std::optional<std::filesystem::path>& folder) {
  if (!folder) return std::nullopt;
  auto exists = platform::path_exists(*folder);
  if (!exists || !exists.value()) return std::nullopt;
  return folder;
}

std::optional<std::filesystem::path> newest_file_with_extension(const std::filesystem::path& folder,
                                                                const std::vector<std::string>& extensions) {
  auto names = platform::folder_entry_names(folder);
  if (!names) return std::nullopt;
  std::optional<std::filesystem::path> newest;
  std::chrono::system_clock::time_point newest_time;
  for (const auto& name : names.value()) {
    const std::filesystem::path path = folder / name;
    const std::string extension = path.extension().string();
    // extension() keeps its dot, so a size below 2 means no extension or a lone dot. For
    // "copia.TESSELBACKUP" the text after the dot is compared without case and matches
    // "tesselbackup".
    if (extension.size() < 2) continue;
    bool wanted = false;
    for (const auto& e : extensions) wanted = wanted || equal_ascii_nocase(extension.substr(1), e);
    if (!wanted) continue;
    // The status is asked only for names that already match. An entry whose status cannot be read
    // is passed over and does not end the search.
    auto status = platform::file_status(path);
    if (!status || !status.value().regular) continue;
    const auto modified = status.value().modified;
    // `!newest` comes first, so the first match is taken whatever its time and newest->filename()
    // is never reached while empty. The tie rule keeps the result independent of listing order: of
    // "a" and "b" with equal times, "b" wins.
    if (!newest || modified > newest_time || (modified == newest_time && path.filename() > newest->filename())) {
      newest = path;
      newest_time = modified;
    }
  }
  return newest;
}

std::optional<std::string> show_dialog(const DialogRunner& runner, const DialogRequest& request) {
  if (!runner) return std::nullopt;
  auto chosen = runner(request);
  if (!chosen) return std::nullopt;
  return path_to_text(*chosen);
}

namespace {

// Only the data file's path of the last answer is read, under its mutex, and the slot is let go
// before config.json is read or a dialog is shown.
std::optional<std::filesystem::path> data_file_dialog_folder(AppServices& app, RuntimeState& state) {
  std::optional<std::string> snapshot_path;
  if (auto last = last_snapshot_copy(state)) snapshot_path = last->current_db_path;
  std::optional<std::string> configured;
  // A configuration that cannot be read leaves `configured` empty, and the snapshot's folder then
  // decides.
  if (auto read = read_workspace_config(app)) configured = read.value();
  return existing_folder(data_file_start_folder(snapshot_path, configured));
}

}  // namespace

// The folder answered here may not exist, so both backup pickers pass it through existing_folder
// before using it.
std::filesystem::path backup_dialog_defaults(AppServices& app) {
  auto configured = read_workspace_config(app);
  const std::string data_path = configured ? configured.value() : std::string(kDefaultDataFileName);
  auto folder = resolve_backup_folder(app, data_path);
  return folder ? folder.value() : default_backup_folder(app, data_path);
}

std::optional<std::string> pick_data_file_to_open(AppServices& app, RuntimeState& state) {
  return show_dialog(app.dialogs, workspace_open_dialog_request(data_file_dialog_folder(app, state)));
}

std::optional<std::string> pick_data_file_to_save(AppServices& app, RuntimeState& state) {
  auto chosen = show_dialog(app.dialogs, workspace_save_dialog_request(data_file_dialog_folder(app, state)));
  if (!chosen) return std::nullopt;
  // The extension is ensured after the dialog closes, so the path answered can differ from the one
  // the user chose; callers must use this one.
  return ensure_extension(*chosen, "tessel");
}

std::optional<std::string> pick_backup_folder(AppServices& app) {
  return show_dialog(app.dialogs, backup_folder_dialog_request(existing_folder(backup_dialog_defaults(app))));
}

// The newest backup comes selected: Enter alone restores the latest state, never the first
// start's empty automatic backup.
std::optional<std::string> pick_backup_file(AppServices& app) {
  auto request = backup_open_dialog_request(existing_folder(backup_dialog_defaults(app)));
  // The filter is dereferenced without a test because backup_open_dialog_request always sets it.
  // With no start folder there is nothing to search, and no file is preselected.
  if (request.start_folder) request.selected_file = newest_file_with_extension(*request.start_folder, request.filter->extensions);
  return show_dialog(app.dialogs, request);
}

std::optional<std::string> pick_pdf_save_path(AppServices& app, RuntimeState& state,
                                              const std::string& suggested_file_name) {
  auto chosen =
      show_dialog(app.dialogs, pdf_save_dialog_request(data_file_dialog_folder(app, state), suggested_file_name));
  if (!chosen) return std::nullopt;
  return ensure_pdf_extension(*chosen);
}

}  // namespace tessel
