#pragma once

// The workspace commands: the open data file, its path and its folder. The snapshot answers
// carry any failure inside themselves.

#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/commands/command_body.hpp"
#include "model/records.hpp"
#include "model/save_call_reader.hpp"

namespace tessel {

// Opens the current data file at start-up; after a successful open, the daily backup.
CommandAnswer workspace_bootstrap(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
// Opens the current data file again and reloads it.
CommandAnswer workspace_get_snapshot(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
// Opens another data file; it becomes the configured one only when the open succeeded.
CommandAnswer workspace_set_current_path(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
CommandAnswer workspace_get_default_path(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
// Replaces the data file's content with the document `schema`.
CommandAnswer workspace_save_schema(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
// The same for a save call already read into records (read_save_call).
CommandAnswer workspace_save_schema(AppServices& app, RuntimeState& state, SaveCall&& call);
// Closes the session: connection closed, lock file released. Answers `blocked` "Lock liberado".
CommandAnswer workspace_release_lock(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
CommandAnswer workspace_pick_save_path(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
CommandAnswer workspace_pick_open_path(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
CommandAnswer workspace_open_current_folder(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);

}  // namespace tessel
