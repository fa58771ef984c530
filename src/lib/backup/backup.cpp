#include "lib/backup/backup.hpp"

#include <system_error>

#include "base/core_log.hpp"
#include "base/path_names.hpp"
#include "base/text.hpp"
#include "base/time_text.hpp"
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

// Gives the finished temporary copy its final name without ever replacing another backup:
// a taken name moves on to the next suffix.
Expected<std::filesystem::path, platform::SysError> publish(const std::filesystem::path& temp,
                                                            const std::filesystem::path& folder,
                                                            const std::string& stem) {
  using Result = Expected<std::filesystem::path, platform::SysError>;
  for (int n = 1; n < 1000; ++n) {
    const std::string name = stem + (n == 1 ? "" : "_" + std::to_string(n)) + ".tesselbackup";
    const std::filesystem::path target = folder / name;
    auto moved = platform::move_to_unused_name(temp, target);
    if (!moved) return Result::failure(moved.error());
    if (moved.value()) return target;
  }
  return Result::failure(platform::sys_error(std::make_error_code(std::errc::file_exists)));
}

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

Expected<BackupInfo, FileError> create_backup(AppServices& app, RuntimeState& /*state*/, bool automatic) {
  auto data = backup_data_path(app);
  if (!data) return fail(data.error());
  const std::filesystem::path data_path = data.value();

  auto exists = platform::path_exists(data_path);
  if (!exists) return fail(classify_io_error(exists.error()));
  if (!exists.value()) return fail(FileError::not_found());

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

  auto resolved = resolve_backup_folder(app, data.value());
  const std::filesystem::path folder = resolved ? resolved.value() : default_backup_folder(app, data.value());
  if (auto made = platform::create_folders(folder); !made) {
    return fail(
        FileError::io("No se pudo crear la carpeta de backup '" + path_to_text(folder) + "': " + made.error().message));
  }

  const auto now = platform::now();
  const std::string created_at = rfc3339_utc(now);
  const std::string stem = "tessel_" + platform::format_local_time(now, "%Y%m%d_%H%M%S");
  const std::filesystem::path first_name = folder / (stem + ".tesselbackup");
  const std::filesystem::path temp(first_name.native() + ".tmp-" + platform::random_uuid_v4());

  if (sqlite) {
    auto copied = copy_database_file(data_path, temp);
    if (!copied) {
      (void)platform::remove_file(temp);
      const auto& f = copied.error();
      return fail(FileError::io(f.reading ? "No se pudo leer '" + path_to_text(data_path) + "': " + f.message
                                          : "No se pudo escribir '" + path_to_text(first_name) + "': " + f.message));
    }
  } else {
    // A data file still in the old JSON form, or of no known form, is copied byte for byte.
    auto bytes = platform::read_whole_file(data_path);
    if (!bytes) {
      return fail(FileError::io("No se pudo leer '" + path_to_text(data_path) + "': " + bytes.error().message));
    }
    if (auto written = platform::create_new_file(temp, bytes.value()); !written) {
      (void)platform::remove_file(temp);
      return fail(FileError::io("No se pudo escribir '" + path_to_text(first_name) + "': " + written.error().message));
    }
  }

  auto published = publish(temp, folder, stem);
  if (!published) {
    (void)platform::remove_file(temp);
    return fail(FileError::io("No se pudo escribir '" + path_to_text(first_name) + "': " + published.error().message));
  }
  platform::sync_parent_folder(published.value());

  if (automatic) {
    if (auto recorded = record_last_auto_backup(app, created_at); !recorded) return fail(recorded.error());
  }
  return BackupInfo{path_to_text(published.value()), path_to_text(folder), created_at, automatic};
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
