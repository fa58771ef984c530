#pragma once

// Backups of the data file: by hand and once a day at start-up.

#include <filesystem>
#include <string>

#include "base/file_error.hpp"
#include "base/result.hpp"
#include "lib/session/runtime_state.hpp"
#include "lib/session/services.hpp"
#include "lib/session/snapshot.hpp"

namespace tessel {

inline constexpr long long kDailyBackupSeconds = 86400;

// The backup folder: the settings' `backup_folder`, trimmed, when not empty; else the default.
// Fails only when the settings object cannot be read.
Expected<std::filesystem::path, FileError> resolve_backup_folder(AppServices& app, const std::string& data_path);

// "backups" in the application data folder; else the data file's folder; else the temporary folder.
std::filesystem::path default_backup_folder(AppServices& app, const std::string& data_path);

// Copies every committed change of the current data file into a new
// "tessel_%Y%m%d_%H%M%S.tesselbackup" in the backup folder (a second backup in the same
// second gets "_2", "_3", ... instead of replacing the first). An automatic backup also
// records its time as `last_auto_backup_at` in the settings.
Expected<BackupInfo, FileError> create_backup(AppServices& app, RuntimeState& state, bool automatic);

// The start-up trigger: makes the automatic backup when the last one is at least a day old
// (or unknown). Failures are only logged.
void run_daily_backup(AppServices& app, RuntimeState& state);

}  // namespace tessel
