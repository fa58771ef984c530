#pragma once

// The five path pickers: which file dialog each command shows, where it starts, which name it
// proposes and how the chosen path is adjusted. Showing the dialog is the runner's job
// (AppServices::dialogs); a cancel, or no runner at all, answers nullopt.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/session/runtime_state.hpp"
#include "lib/session/services.hpp"
#include "lib/session/workspace_config.hpp"

namespace tessel {

DialogRequest workspace_open_dialog_request(std::optional<std::filesystem::path> start_folder);
DialogRequest workspace_save_dialog_request(std::optional<std::filesystem::path> start_folder);
DialogRequest backup_folder_dialog_request(std::optional<std::filesystem::path> start_folder);
DialogRequest backup_open_dialog_request(std::optional<std::filesystem::path> start_folder);
DialogRequest pdf_save_dialog_request(std::optional<std::filesystem::path> start_folder,
                                      const std::string& suggested_file_name);

// The start folder of the data-file dialogs: the folder of the configured data path wins
// (the empty parent of a bare file name included); the folder of the last answered snapshot's
// file serves while the configuration gives none. `configured_path` is nullopt when it could
// not be read. An empty folder counts as none.
std::optional<std::filesystem::path> data_file_start_folder(const std::optional<std::string>& snapshot_path,
                                                            const std::optional<std::string>& configured_path);

// The folder when it exists (a failing test counts as absent), else nullopt.
std::optional<std::filesystem::path> existing_folder(const std::optional<std::filesystem::path>& folder);

// The most recently modified regular file in `folder` whose extension is one of `extensions`
// (without regard to case); the greater name breaks a tie. nullopt when there is none or the
// folder cannot be listed.
std::optional<std::filesystem::path> newest_file_with_extension(const std::filesystem::path& folder,
                                                                const std::vector<std::string>& extensions);

// Shows the dialog through the runner and answers the chosen path as text.
std::optional<std::string> show_dialog(const DialogRunner& runner, const DialogRequest& request);

// The start folder of the two backup dialogs: the backup folder of the settings, else the default
// one, for the configured data path ("mi-taller.tessel" when config.json cannot be read).
std::filesystem::path backup_dialog_defaults(AppServices& app);

// The five pickers behind the dialog commands: the chosen path as text, or nullopt (a cancel, or no dialog shown).
std::optional<std::string> pick_data_file_to_open(AppServices& app, RuntimeState& state);
std::optional<std::string> pick_data_file_to_save(AppServices& app, RuntimeState& state);
std::optional<std::string> pick_backup_folder(AppServices& app);
std::optional<std::string> pick_backup_file(AppServices& app);
std::optional<std::string> pick_pdf_save_path(AppServices& app, RuntimeState& state,
                                              const std::string& suggested_file_name);

}  // namespace tessel
