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
// records its time as `last_auto_backup_at` in the settings. Only the session's own data file,
// opened and checked, is copied (the copy folds its write-ahead log in first): any other is
// refused with kDataFileNotOpenText, and nothing is written.
Expected<BackupInfo, FileError> create_backup(AppServices& app, RuntimeState& state, bool automatic);

inline constexpr const char* kDataFileNotOpenText =
    "El archivo de datos no está abierto en esta sesión; no se ha hecho ninguna copia";

// The copy of the current data that a restore keeps before it replaces the file.
struct SafetyCopy {
  std::filesystem::path path;
  // The file could not be read as data: its bytes (and its write-ahead log's, as the same name
  // with "-wal") were kept as they are, as "tessel_%Y%m%d_%H%M%S.tesseldamaged".
  bool damaged = false;
};

// Keeps the data file at `data_path` in the backup folder before a restore replaces it: an
// ordinary backup when it can be read as data, else the damaged copy. Nothing but the copy is
// written; the data file itself only when the session holds it (its log folded in). Failure,
// naming the step that failed (reading the file, or writing the copy), means no copy.
Expected<SafetyCopy, FileError> keep_current_data(AppServices& app, RuntimeState& state,
                                                  const std::filesystem::path& data_path);

// The start-up trigger: makes the automatic backup when the last one is at least a day old
// (or unknown). Failures are only logged.
void run_daily_backup(AppServices& app, RuntimeState& state);

}  // namespace tessel
