#pragma once

// The backup commands: a backup by hand, a restore, and the two backup dialogs.

#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/commands/command_body.hpp"

namespace tessel {

// The new backup's BackupInfo, or the error's display text.
CommandAnswer backup_create(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
// The restored file's snapshot ("Copia restaurada"), or the error's display text.
CommandAnswer backup_restore(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
CommandAnswer backup_pick_folder(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
CommandAnswer backup_pick_open_path(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);

}  // namespace tessel
