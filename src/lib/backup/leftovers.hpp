#pragma once

#include <filesystem>

#include "lib/session/services.hpp"

namespace tessel {

// Removes what interrupted restores, backups, saves and starts left behind: the program's own
// temporary files of this data file beside it, unfinished backups in the backup folder, and
// the unfinished replacements of whole files (".tessel-XXXXXXXX.tmp") beside the data file,
// config.json, settings.json and the program itself. Only files old enough that no running
// program can still be writing them go. None of them is the only copy of any data: a restore
// keeps the data it replaces in the backup folder before the swap, and every other one is a
// copy under construction. Never reports.
void remove_leftovers(AppServices& app, const std::filesystem::path& data_path);

}  // namespace tessel
