#include "lib/backup/backup.hpp"

#include <optional>
#include <system_error>
#include <vector>

#include "base/core_log.hpp"
#include "base/path_names.hpp"
#include "base/text.hpp"
#include "base/time_text.hpp"
#include "database/data_file.hpp"
#include "database/sqlite_file_copy.hpp"
#include "database/workspace_file.hpp"
#include "lib/session/workspace_config.hpp"
#include "lib/settings/app_settings.hpp"
#include "platform/io_error.hpp"
#include "platform/platform.hpp"

namespace tessel {
namespace {

using BackupResult = Expected<BackupInfo, FileError>;

BackupResult fail(FileError e) { return BackupResult::failure(std::move(e)); }

// The data file as create_backup sees it: the configured path, else the default one (which
// then becomes the configured one).
Expected<std::string, FileError> backup_data_path(AppServices& app) {
  auto configured = read_workspace_config(app);
  if (!configured) return configured;
  if (!is_blank(configured.value())) return configured;
  auto fallback = default_workspace_path(app);
  if (!fallback) return fallback;
  if (is_blank(fallback.value()))
    return Expected<std::string, FileError>::failure(FileError::io("No hay archivo de datos configurado"));
  if (auto config_path = workspace_config_path(app))
    (void)write_workspace_config(config_path.value(), fallback.value());
  return fallback;
}

// Gives the finished temporary copy its final name without ever replacing another file: a
// taken name moves on to the next suffix. `companion`, when there is one, is a second finished
// temporary file that follows the copy under its name with `companion_suffix` appended.
Expected<std::filesystem::path, platform::SysError> publish(const std::filesystem::path& temp,
                                                            const std::filesystem::path& folder,
                                                            const std::string& stem, const std::string& extension,
                                                            const std::optional<std::filesystem::path>& companion = {},
                                                            const std::string& companion_suffix = {}) {
  using Result = Expected<std::filesystem::path, platform::SysError>;
  for (int n = 1; n < 1000; ++n) {
    const std::string name = stem + (n == 1 ? "" : "_" + std::to_string(n)) + extension;
    const std::filesystem::path target = folder / name;
    if (companion) {
      auto taken = platform::path_exists(std::filesystem::path(target.native() + companion_suffix));
      if (!taken) return Result::failure(taken.error());
      if (taken.value()) continue;
    }
    auto moved = platform::move_to_unused_name(temp, target);
    if (!moved) return Result::failure(moved.error());
    if (!moved.value()) continue;
    if (companion) {
      const std::filesystem::path companion_target(target.native() + companion_suffix);
      auto followed = platform::move_to_unused_name(*companion, companion_target);
      if (!followed || !followed.value()) {
        (void)platform::rename_path(target, temp);
        return Result::failure(followed ? platform::sys_error(std::make_error_code(std::errc::file_exists))
                                        : followed.error());
      }
    }
    return target;
  }
  return Result::failure(platform::sys_error(std::make_error_code(std::errc::file_exists)));
}

// How a copy of the data file is read: through SQLite (every committed page, write-ahead log
// included), or byte for byte as it lies on the disk, together with its write-ahead log.
enum class CopyWay { Database, Bytes, DamagedBytes };

// A failed copy, and whether it failed on reading the data file or on writing the copy.
struct BackupCopyFailure {
  bool reading = false;
  FileError error;
};
using Copied = Expected<BackupInfo, BackupCopyFailure>;

Copied copy_failed(bool reading, FileError error) {
  return Copied::failure(BackupCopyFailure{reading, std::move(error)});
}

// The backup folder, made if missing.
Expected<std::filesystem::path, BackupCopyFailure> made_backup_folder(AppServices& app, const std::string& data_text) {
  auto resolved = resolve_backup_folder(app, data_text);
  const std::filesystem::path folder = resolved ? resolved.value() : default_backup_folder(app, data_text);
  if (auto made = platform::create_folders(folder); !made) {
    return Expected<std::filesystem::path, BackupCopyFailure>::failure(
        BackupCopyFailure{false, FileError::io("No se pudo crear la carpeta de backup '" + path_to_text(folder) +
                                               "': " + made.error().message)});
  }
  return folder;
}

// Copies the data file into the backup folder, the copy built whole under a temporary name
// first. A damaged data file is kept as "tessel_{time}.tesseldamaged" (with "-wal" beside it
// when it had a write-ahead log): a name that says what it is, and one that is never offered
// or taken as a backup to restore.
Copied copy_to_backup_folder(AppServices& app, const std::filesystem::path& data_path, CopyWay way) {
  const std::string data_text = path_to_text(data_path);
  auto folder = made_backup_folder(app, data_text);
  if (!folder) return Copied::failure(folder.error());

  const auto now = platform::now();
  const std::string created_at = rfc3339_utc(now);
  const std::string stem = "tessel_" + platform::format_local_time(now, "%Y%m%d_%H%M%S");
  const std::string extension = way == CopyWay::DamagedBytes ? ".tesseldamaged" : ".tesselbackup";
  const std::filesystem::path first_name = folder.value() / (stem + extension);
  const std::filesystem::path temp(first_name.native() + ".tmp-" + platform::random_uuid_v4());
  const std::filesystem::path temp_wal(temp.native() + "-wal");
  auto discard = [&] {
    (void)platform::remove_file(temp);
    (void)platform::remove_file(temp_wal);
  };
  auto read_failed = [&](const std::string& message) {
    discard();
    return copy_failed(true, FileError::io("No se pudo leer '" + data_text + "': " + message));
  };
  auto write_failed = [&](const std::string& message) {
    discard();
    return copy_failed(false, FileError::io("No se pudo escribir '" + path_to_text(first_name) + "': " + message));
  };

  std::optional<std::filesystem::path> companion;
  if (way == CopyWay::Database) {
    auto copied = copy_database_file(data_path, temp);
    if (!copied)
      return copied.error().reading ? read_failed(copied.error().message) : write_failed(copied.error().message);
  } else {
    auto bytes = platform::read_whole_file(data_path);
    if (!bytes) return read_failed(bytes.error().message);
    if (auto written = platform::create_new_file(temp, bytes.value()); !written)
      return write_failed(written.error().message);
    if (way == CopyWay::DamagedBytes) {
      const std::filesystem::path wal(data_path.native() + "-wal");
      auto has_wal = platform::path_exists(wal);
      if (!has_wal) return read_failed(has_wal.error().message);
      if (has_wal.value()) {
        auto log = platform::read_whole_file(wal);
        if (!log) return read_failed(log.error().message);
        if (auto written = platform::create_new_file(temp_wal, log.value()); !written)
          return write_failed(written.error().message);
        companion = temp_wal;
      }
    }
  }

  auto published = publish(temp, folder.value(), stem, extension, companion, "-wal");
  if (!published) return write_failed(published.error().message);
  platform::sync_parent_folder(published.value());
  return BackupInfo{path_to_text(published.value()), path_to_text(folder.value()), created_at, false};
}

// The companions that a read-only look at a data file made beside it, removed again after it.
struct CompanionsMadeByReading {
  std::vector<std::filesystem::path> made;
  explicit CompanionsMadeByReading(const std::filesystem::path& data_path) {
    for (const char* suffix : {"-wal", "-shm"}) {
      const std::filesystem::path companion(data_path.native() + suffix);
      if (auto exists = platform::path_exists(companion); exists && !exists.value()) made.push_back(companion);
    }
  }
  ~CompanionsMadeByReading() {
    for (const auto& companion : made) (void)platform::remove_file(companion);
  }
  CompanionsMadeByReading(const CompanionsMadeByReading&) = delete;
  CompanionsMadeByReading& operator=(const CompanionsMadeByReading&) = delete;
};

}  // namespace

std::filesystem::path default_backup_folder(AppServices& app, const std::string& data_path) {
  if (auto folder = app_data_folder(app)) return folder.value() / "backups";
  if (auto parent = parent_path_text(data_path); parent && !parent->empty()) return *parent;
  return platform::system_temp_folder();
}

Expected<std::filesystem::path, FileError> resolve_backup_folder(AppServices& app, const std::string& data_path) {
  auto settings = load_app_settings(app);
  if (!settings) return Expected<std::filesystem::path, FileError>::failure(settings.error());
  const std::string folder = trimmed(settings_text(settings.value(), "backup_folder"));
  if (!folder.empty()) return std::filesystem::path(folder);
  return default_backup_folder(app, data_path);
}

Expected<BackupInfo, FileError> create_backup(AppServices& app, RuntimeState& state, bool automatic) {
  auto data = backup_data_path(app);
  if (!data) return fail(data.error());
  const std::filesystem::path data_path = data.value();

  auto exists = platform::path_exists(data_path);
  if (!exists) return fail(classify_io_error(exists.error()));
  if (!exists.value()) return fail(FileError::not_found());
  if (!session_holds_file(state, data_path)) return fail(FileError::io(kDataFileNotOpenText));

  // The session's connection stays open: the copy goes through a connection of its own, and
  // SQLite's online backup reads every committed page, write-ahead log included.
  auto format = detect_workspace_format(data_path);
  const bool sqlite = format && format.value() == WorkspaceFormat::Sqlite;
  if (sqlite) {
    if (auto done = checkpoint_database_file(data_path); !done) {
      log_warning("WAL checkpoint antes de backup falló (se continúa igualmente): " +
                  file_error_text(FileError::io(done.error())));
    }
  }

  // A data file still in the old JSON form, or of no known form, is copied byte for byte.
  auto copied = copy_to_backup_folder(app, data_path, sqlite ? CopyWay::Database : CopyWay::Bytes);
  if (!copied) return fail(copied.error().error);
  BackupInfo info = std::move(copied).value();
  info.automatic = automatic;
  if (automatic) {
    if (auto recorded = record_last_auto_backup(app, info.createdAt); !recorded) return fail(recorded.error());
  }
  return info;
}

Expected<SafetyCopy, FileError> keep_current_data(AppServices& app, RuntimeState& state,
                                                  const std::filesystem::path& data_path) {
  using Result = Expected<SafetyCopy, FileError>;
  auto kept = [](const Copied& copied, bool damaged) {
    return Result(SafetyCopy{std::filesystem::path(copied.value().path), damaged});
  };
  auto refused = [&](const BackupCopyFailure& failure) {
    return Result::failure(FileError::io(
        (failure.reading ? "No se pudo leer el archivo de datos actual para guardar una copia antes de restaurar; "
                         : "No se pudo guardar una copia de los datos actuales antes de restaurar; ") +
        std::string("no se ha restaurado nada: ") + file_error_text(failure.error)));
  };

  auto format = detect_workspace_format(data_path);
  const bool sqlite = format && format.value() == WorkspaceFormat::Sqlite;
  if (!sqlite) {
    // A whole document of the old JSON form is copied as it is; a file of no known form, or a
    // document that does not read, cannot be read as data.
    if (format && read_json_workspace(data_path)) {
      auto copied = copy_to_backup_folder(app, data_path, CopyWay::Bytes);
      if (copied) return kept(copied, false);
      if (!copied.error().reading) return refused(copied.error());
    }
  } else if (session_holds_file(state, data_path)) {
    // The session's own file: an ordinary backup, its log folded in first.
    auto made = checkpoint_database_file(data_path);
    if (!made) log_warning("WAL checkpoint antes de backup falló (se continúa igualmente): " + made.error());
    auto copied = copy_to_backup_folder(app, data_path, CopyWay::Database);
    if (copied) return kept(copied, false);
    if (!copied.error().reading) return refused(copied.error());
  } else {
    // A file the session does not hold is only read: looked at first, read through SQLite only
    // when it proves to be a whole data file of ours.
    const CompanionsMadeByReading reading(data_path);
    if (check_data_file(data_path)) {
      auto copied = copy_to_backup_folder(app, data_path, CopyWay::Database);
      if (copied) return kept(copied, false);
      if (!copied.error().reading) return refused(copied.error());
    }
  }
  // The file cannot be read as data: exactly what a restore is for. Its bytes, and its log's,
  // are kept as they are, under a name that says they are damaged.
  auto copied = copy_to_backup_folder(app, data_path, CopyWay::DamagedBytes);
  if (!copied) return refused(copied.error());
  return kept(copied, true);
}

void run_daily_backup(AppServices& app, RuntimeState& state) {
  auto settings = load_app_settings(app);
  if (!settings) {
    log_warning("No se pudieron cargar los ajustes para backup automatico: " + file_error_text(settings.error()));
    return;
  }
  const std::string last = settings_text(settings.value(), "last_auto_backup_at");
  if (!is_blank(last)) {
    if (auto at = parse_rfc3339(last)) {
      const auto age = std::chrono::duration_cast<std::chrono::seconds>(platform::now() - *at).count();
      if (age < kDailyBackupSeconds) return;
    }
  }
  if (auto made = create_backup(app, state, true); !made) {
    log_warning("No se pudo crear el backup automatico: " + file_error_text(made.error()));
  }
}

}  // namespace tessel
