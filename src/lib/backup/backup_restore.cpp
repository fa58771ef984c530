#include "lib/backup/backup_restore.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "base/text.hpp"
#include "database/data_file.hpp"
#include "database/sqlite_file_copy.hpp"
#include "database/store_error.hpp"
#include "database/workspace_file.hpp"
#include "database/workspace_store.hpp"
#include "lib/backup/backup.hpp"
#include "lib/backup/file_replace.hpp"
#include "lib/session/lock_file.hpp"
#include "lib/session/workspace_config.hpp"
#include "model/storage_schema_json.hpp"
#include "platform/io_error.hpp"
#include "platform/platform.hpp"

namespace tessel {
namespace {

namespace fs = std::filesystem;
using ConnectionPtr = std::shared_ptr<Connection>;

template <class T>
Expected<T, FileError> fail(FileError e) {
  return Expected<T, FileError>::failure(std::move(e));
}

Expected<ConnectionPtr, FileError> open_store(const fs::path& path) {
  auto opened = open_connection(path);
  if (!opened) return fail<ConnectionPtr>(file_error_from_store(opened.error()));
  return std::make_shared<Connection>(std::move(opened).value());
}

// A ready data file beside the target, built from the backup and proven to load.
// Removed again (with its companions) unless the caller takes it.
struct PreparedFile {
  fs::path path;
  bool taken = false;
  ~PreparedFile() {
    if (taken) return;
    (void)platform::remove_file(path);
    remove_wal_files(path);
  }
};

Status<FileError> prepare_from_sqlite(const fs::path& backup, const fs::path& prepared) {
  // Read through SQLite's online backup, as a backup is made: a file that still has changes
  // in its write-ahead log (one open elsewhere, a data file chosen in place of a backup) is
  // restored with everything it holds, and the chosen file itself is never written.
  std::vector<fs::path> made_by_reading;
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion(backup.native() + suffix);
    if (auto exists = platform::path_exists(companion); exists && !exists.value()) made_by_reading.push_back(companion);
  }
  auto forget_reading = [&] {
    for (const auto& companion : made_by_reading) (void)platform::remove_file(companion);
  };
  // Damage, and a database that is not a data file, show here, before anything is copied.
  if (auto ours = check_data_file(backup); !ours) {
    forget_reading();
    return Status<FileError>::failure(file_error_from_store(ours.error()));
  }
  auto copied = copy_database_file(backup, prepared);
  forget_reading();
  if (!copied) {
    return Status<FileError>::failure(copied.error().reading ? FileError::corrupt(copied.error().message)
                                                             : FileError::io(copied.error().message));
  }
  // Damage shows here, on a copy, while the current data file is still untouched.
  if (auto checked = quick_check_database_file(prepared); !checked)
    return Status<FileError>::failure(FileError::corrupt(checked.error()));
  auto connection = open_store(prepared);
  if (!connection) return Status<FileError>::failure(connection.error());
  auto loaded = load_workspace(*connection.value());
  if (!loaded) return Status<FileError>::failure(loaded.error());
  return success<FileError>();
}

Status<FileError> prepare_from_json(const StorageSchema& document, const fs::path& prepared) {
  auto connection = open_store(prepared);
  if (!connection) return Status<FileError>::failure(connection.error());
  auto saved = save_workspace(*connection.value(), document);
  if (!saved) return Status<FileError>::failure(saved.error());
  return success<FileError>();
}

// Gives the session a connection to its data file again after a restore that did not happen,
// when it had one: a file the session did not hold is never opened for writing.
void reopen_session(RuntimeState& state, const fs::path& data_path, bool held) {
  if (!held) return;
  auto connection = open_store(data_path);
  if (connection) (void)set_connection(state, std::move(connection).value(), {}, std::nullopt, data_path);
}

}  // namespace

Expected<WorkspaceSnapshot, FileError> restore_backup(AppServices& app, RuntimeState& state,
                                                      const std::string& backup_path) {
  using Result = Expected<WorkspaceSnapshot, FileError>;
  const fs::path backup = backup_path;

  auto exists = platform::path_exists(backup);
  if (!exists) return fail<WorkspaceSnapshot>(classify_io_error(exists.error()));
  if (!exists.value()) return fail<WorkspaceSnapshot>(FileError::not_found());

  auto format = detect_workspace_format(backup);
  if (!format) return fail<WorkspaceSnapshot>(format.error());
  std::optional<StorageSchema> json_document;
  if (format.value() == WorkspaceFormat::Json) {
    auto read = read_json_workspace(backup);
    if (!read) return fail<WorkspaceSnapshot>(read.error());
    json_document = std::move(read).value();
  }

  auto configured = read_workspace_config(app);
  if (!configured) return fail<WorkspaceSnapshot>(configured.error());
  const std::string data_text = trimmed(configured.value());
  if (data_text.empty()) return fail<WorkspaceSnapshot>(FileError::io("No hay archivo de datos configurado"));
  const fs::path data_path = data_text;

  // Whether the session has the file open, as the checked open (or a restore) left it: only
  // then is it written before it is replaced.
  const bool held = session_holds_file(state, data_path);

  // 1. Build and prove the restored file while the current one stays as it is.
  PreparedFile prepared{sibling_path(data_path, ".restore")};
  auto built =
      json_document ? prepare_from_json(*json_document, prepared.path) : prepare_from_sqlite(backup, prepared.path);
  if (!built) return fail<WorkspaceSnapshot>(built.error());
  if (auto flushed = checkpoint_database_file(prepared.path); !flushed)
    return fail<WorkspaceSnapshot>(FileError::io(flushed.error()));
  remove_wal_files(prepared.path);

  // 2. Hold the data file's lock (normally the session's own, kept with its token) so that no
  //    other computer opens the file while it is swapped.
  auto lock = acquire_lock(state, data_path);
  if (!lock) return fail<WorkspaceSnapshot>(lock.error());
  if (auto recorded = set_active_lock(state, lock.value()); !recorded) {
    release_lock_file(lock.value());
    return fail<WorkspaceSnapshot>(recorded.error());
  }

  // 2b. The data as it is now is kept first, so that a wrong choice can be undone by restoring
  //     that copy: an ordinary backup, or, for a file that cannot be read as data (what a
  //     restore is most often for), its bytes as they are. Without it there is no restore.
  if (auto current = platform::path_exists(data_path); current && current.value()) {
    if (auto saved = keep_current_data(app, state, data_path); !saved) return fail<WorkspaceSnapshot>(saved.error());
  }

  // 3. Close only the connection. The session's write-ahead log is folded into the file
  //    first: the file is kept aside below and must be complete if it has to come back. A log
  //    beside a file the session did not hold is not its log (its bytes are in the copy).
  close_connection(state);
  if (held) {
    auto wal = platform::path_exists(fs::path(data_path.native() + "-wal"));
    if (!wal || wal.value()) {
      if (auto flushed = checkpoint_database_file(data_path); !flushed) {
        reopen_session(state, data_path, held);
        return fail<WorkspaceSnapshot>(FileError::io(flushed.error()));
      }
    }
  }
  remove_wal_files(data_path);

  // 4. Swap: the current file gets a second name, then the restored one is renamed over it.
  auto kept = keep_previous(data_path);
  if (!kept) {
    reopen_session(state, data_path, held);
    return fail<WorkspaceSnapshot>(kept.error());
  }
  const std::optional<fs::path> previous = kept.value();
  if (auto moved = move_into_place(prepared.path, data_path); !moved) {
    if (previous) (void)platform::remove_file(*previous);
    reopen_session(state, data_path, held);
    return fail<WorkspaceSnapshot>(moved.error());
  }
  prepared.taken = true;
  remove_wal_files(data_path);

  // 5. Open the restored file; if it does not load, the previous file comes back.
  auto put_back = [&](FileError error) {
    if (previous) {
      (void)move_into_place(*previous, data_path);
    } else {
      (void)platform::remove_file(data_path);
    }
    remove_wal_files(data_path);
    reopen_session(state, data_path, held);
    return fail<WorkspaceSnapshot>(std::move(error));
  };
  auto connection = open_store(data_path);
  if (!connection) return put_back(connection.error());
  auto loaded = load_workspace_document(*connection.value());
  if (!loaded) {
    connection.value().reset();
    return put_back(loaded.error());
  }
  if (auto installed = set_connection(state, std::move(connection).value(), {}, std::nullopt, data_path); !installed)
    return fail<WorkspaceSnapshot>(installed.error());
  if (previous) (void)platform::remove_file(*previous);

  WorkspaceSnapshot snapshot;
  snapshot.config_db_path = configured.value();
  snapshot.current_db_path = configured.value();
  snapshot.status = WorkspaceStatus::Ok;
  snapshot.status_message = "Copia restaurada";
  snapshot.schema = std::make_shared<const WorkspaceDocument>(std::move(loaded).value());
  return Result(std::move(snapshot));
}

}  // namespace tessel
