#include "lib/session/workspace_open.hpp"

#include <utility>
#include <vector>

#include "base/path_compare.hpp"
#include "base/text.hpp"
#include "database/data_file.hpp"
#include "database/workspace_file.hpp"
#include "database/workspace_store.hpp"
#include "lib/session/lock_file.hpp"
#include "lib/session/workspace_config.hpp"
#include "model/storage_schema_json.hpp"
#include "model/workspace_data_json.hpp"
#include "platform/io_error.hpp"
#include "platform/platform.hpp"

namespace tessel {

namespace {

struct OpenedFile {
  Connection connection;
  StoredDocument stored;
};

using Opened = Expected<OpenedFile, FileError>;

Opened fail(FileError e) { return Opened::failure(std::move(e)); }

std::filesystem::path sibling(const std::filesystem::path& path, const char* suffix) {
  return std::filesystem::path(path.native() + suffix);
}

void drop_companions(const std::filesystem::path& path) {
  for (const char* suffix : {"-wal", "-shm", "-journal"}) (void)platform::remove_file(sibling(path, suffix));
}

// A JSON document of an earlier version becomes a SQLite data file at the same path; the
// document stays beside it as "<path>.json.bak". The SQLite file is built whole under a
// temporary name and only then renamed over the JSON file, so a crash at any moment leaves
// either the JSON document (which the next start imports again) or the finished data file.
Opened import_legacy_json(const std::filesystem::path& path) {
  auto document = read_json_workspace(path);
  if (!document) return fail(document.error());

  const std::filesystem::path temp(path.native() + ".import-" + platform::random_uuid_v4());
  auto discard = [&] {
    (void)platform::remove_file(temp);
    drop_companions(temp);
  };
  {
    auto connection = open_connection(temp);
    if (!connection) {
      discard();
      return fail(file_error_from_store(connection.error()));
    }
    auto records = read_workspace_data(document.value().data);
    auto saved = records ? save_workspace_document(connection.value(), WorkspaceDocument{document.value().schemaVersion,
                                                                                         std::move(records).value()})
                         : Expected<WorkspaceDocument, FileError>::failure(FileError::corrupt(records.error()));
    auto flushed = saved ? connection.value().execute("PRAGMA wal_checkpoint(TRUNCATE);") : success<StoreError>();
    connection.value().close();
    if (!saved) {
      discard();
      return fail(saved.error());
    }
    if (!flushed) {
      discard();
      return fail(FileError::io(flushed.error().text));
    }
  }
  drop_companions(temp);

  // The keep-aside copy of the document, made before the document's own name changes hands.
  const auto aside = sibling(path, ".json.bak");
  auto exists = platform::path_exists(aside);
  if (!exists) {
    discard();
    return fail(classify_io_error(exists.error()));
  }
  if (exists.value()) {
    if (auto removed = platform::remove_file(aside); !removed) {
      discard();
      return fail(classify_io_error(removed.error()));
    }
  }
  auto kept = platform::hard_link(path, aside);
  if (!kept && platform::links_unsupported(kept.error().code)) {
    auto bytes = platform::read_whole_file(path);
    kept = bytes ? platform::create_new_file(aside, bytes.value()) : Status<platform::SysError>::failure(bytes.error());
    if (!kept) (void)platform::remove_file(aside);
  }
  if (!kept) {
    discard();
    return fail(classify_io_error(kept.error()));
  }
  if (auto moved = platform::rename_path(temp, path); !moved) {
    discard();
    (void)platform::remove_file(aside);
    return fail(classify_io_error(moved.error()));
  }
  platform::sync_parent_folder(path);

  auto connection = open_connection(path);
  auto loaded = connection ? load_stored_document(connection.value())
                           : Expected<StoredDocument, FileError>::failure(file_error_from_store(connection.error()));
  if (!loaded) {
    if (connection) connection.value().close();
    // The document goes back under its own name.
    drop_companions(path);
    (void)platform::rename_path(aside, path);
    return fail(loaded.error());
  }
  return OpenedFile{std::move(connection).value(), std::move(loaded).value()};
}

// The document last read back through the session's connection, when that is what the file
// at the path still holds: the connection is open on that path and on the very file now
// there, which still has the stamp it had when the session last knew its content (no program
// has written to it or changed its permissions since), and no other connection has committed
// to it since (SQLite's data version). Null otherwise: the file is then looked at and read
// again.
std::shared_ptr<const WorkspaceDocument> held_document_if_current(RuntimeState& state,
                                                                  const std::filesystem::path& path,
                                                                  const std::optional<FileStamp>& now_at_path) {
  if (!now_at_path) return nullptr;
  SlotLock slot(state.connection);
  if (slot.broken()) return nullptr;
  OpenStore& store = slot.value();
  if (!store.connection || !store.known.document || store.file != now_at_path || store.path != path) return nullptr;
  auto version = read_data_version(*store.connection);
  if (!version || version.value() != store.known.data_version) return nullptr;
  return store.known.document;
}

// Opens an existing SQLite data file: looked at read-only first, written only once it proved
// to be ours. A failed open leaves no companion file beside the data file that was not there
// before (SQLite makes them even for a file it then cannot write).
Opened open_sqlite_data_file(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> made_here;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    auto exists = platform::path_exists(sibling(path, suffix));
    if (exists && !exists.value()) made_here.push_back(sibling(path, suffix));
  }
  auto clean = [&] {
    for (const auto& companion : made_here) (void)platform::remove_file(companion);
  };

  if (auto checked = check_data_file(path); !checked) {
    clean();
    return fail(file_error_from_store(checked.error()));
  }
  // The look left the companions of a read-only connection behind.
  clean();
  auto connection = open_connection(path);
  if (!connection) {
    clean();
    return fail(file_error_from_store(connection.error()));
  }
  auto loaded = load_stored_document(connection.value());
  if (!loaded) {
    connection.value().close();
    clean();
    return fail(loaded.error());
  }
  return OpenedFile{std::move(connection).value(), std::move(loaded).value()};
}

Opened read_data_file(const std::filesystem::path& path) {
  auto format = detect_workspace_format(path);
  if (!format) return fail(format.error());
  if (format.value() == WorkspaceFormat::Json) return import_legacy_json(path);
  return open_sqlite_data_file(path);
}

// Creates an empty data file with its schema, leaving no journal beside it. The file is built
// under a temporary name and linked to its own name only when complete, so a failure (a full
// disk) or a crash never leaves an empty or half-made data file, and of two programs creating
// it at the same moment one makes it and the other finds it whole.
Status<FileError> create_data_file(const std::filesystem::path& path) {
  using Result = Status<FileError>;
  if (const auto parent = path.parent_path(); !parent.empty()) {
    if (auto made = platform::create_folders(parent); !made) return Result::failure(classify_io_error(made.error()));
  }
  const std::filesystem::path temp(path.native() + ".new-" + platform::random_uuid_v4());
  auto discard = [&] {
    (void)platform::remove_file(temp);
    drop_companions(temp);
  };
  {
    auto connection = open_connection(temp);
    if (!connection) {
      discard();
      return Result::failure(file_error_from_store(connection.error()));
    }
    auto flushed = connection.value().execute("PRAGMA wal_checkpoint(TRUNCATE);");
    connection.value().close();
    if (!flushed) {
      discard();
      return Result::failure(file_error_from_store(flushed.error()));
    }
  }
  drop_companions(temp);
  // A data file that appeared meanwhile (another program creating it) is kept and taken as made.
  auto placed = platform::move_to_unused_name(temp, path);
  discard();
  if (!placed) return Result::failure(classify_io_error(placed.error()));
  platform::sync_parent_folder(path);
  return success<FileError>();
}

}  // namespace

WorkspaceSnapshot open_workspace(AppServices& /*app*/, RuntimeState& state, const std::string& configured_path,
                                 const std::string& data_path, bool create_if_missing) {
  WorkspaceSnapshot answer;
  answer.config_db_path = configured_path;

  const std::string trimmed_path = trimmed(data_path);
  if (trimmed_path.empty()) {
    answer.current_db_path = data_path;
    answer.status = WorkspaceStatus::NotFound;
    answer.status_message = "Ruta de archivo de datos vacia";
    return answer;
  }
  const std::filesystem::path path(trimmed_path);
  auto failed = [&](const FileError& e) { return snapshot_from_error(configured_path, trimmed_path, e); };

  if (create_if_missing) {
    auto exists = platform::path_exists(path);
    if (!exists) return failed(classify_io_error(exists.error()));
    if (!exists.value()) {
      if (auto created = create_data_file(path); !created) return failed(created.error());
    }
  }
  auto exists = platform::path_exists(path);
  if (!exists) return failed(classify_io_error(exists.error()));
  if (!exists.value()) {
    answer.current_db_path = trimmed_path;
    answer.status = WorkspaceStatus::NotFound;
    answer.status_message = "No encontrado";
    return answer;
  }

  const auto held_before = active_lock_copy(state);
  auto taken = acquire_lock(state, path);
  if (!taken) return failed(taken.error());
  const ActiveLock lock = taken.value();
  // Re-opening the file this session already holds adopts the same lock file; a failure
  // then must not delete it while the session's connection stays open on that file.
  const bool session_lock =
      held_before && held_before->owner_token == lock.owner_token && same_path(held_before->data_path, lock.data_path);
  auto give_back = [&] {
    if (!session_lock) release_lock_file(lock);
  };

  // The file it will be: looked at now, before the connection to it is opened.
  const std::optional<FileStamp> file = file_stamp(path);
  auto succeeded = [&](std::shared_ptr<const WorkspaceDocument> document) {
    answer.current_db_path = trimmed_path;
    answer.status = WorkspaceStatus::Ok;
    answer.status_message = "OK";
    answer.schema = std::move(document);
    return answer;
  };
  // The session's own file, untouched since its content was last read back: that content is
  // the answer, as a read through a new connection would find it.
  if (auto held = held_document_if_current(state, path, file)) {
    if (auto recorded = set_active_lock(state, lock); !recorded) {
      give_back();
      return failed(recorded.error());
    }
    return succeeded(std::move(held));
  }
  auto opened = read_data_file(path);
  if (!opened) {
    give_back();
    return failed(opened.error());
  }
  if (auto recorded = set_active_lock(state, lock); !recorded) {
    opened.value().connection.close();
    give_back();
    return failed(recorded.error());
  }
  StoredDocument& stored = opened.value().stored;
  auto document = std::make_shared<const WorkspaceDocument>(std::move(stored.document));
  KnownContent known;
  if (stored.data_version) known = KnownContent{document, *stored.data_version};
  auto connection = std::make_shared<Connection>(std::move(opened.value().connection));
  if (auto kept = set_connection(state, std::move(connection), std::move(known), file, path); !kept) {
    release_active_lock(state);
    release_lock_file(lock);
    return failed(kept.error());
  }
  return succeeded(std::move(document));
}

Expected<WorkspaceSnapshot, FileError> bootstrap_workspace(AppServices& app, RuntimeState& state) {
  auto configured = read_workspace_config(app);
  if (!configured) return Expected<WorkspaceSnapshot, FileError>::failure(configured.error());

  std::string path = trimmed(configured.value());
  auto default_path = default_workspace_path(app);
  bool is_default = false;
  if (path.empty()) {
    if (default_path && !is_blank(default_path.value())) {
      path = default_path.value();
      is_default = true;
      if (auto config_path = workspace_config_path(app)) (void)write_workspace_config(config_path.value(), path);
    }
  } else if (default_path) {
    auto folder = app_data_folder(app);
    is_default =
        same_path(path, default_path.value()) || (folder && same_path(path, folder.value() / kDefaultDataFileName));
  }

  return open_workspace(app, state, path, path, is_default);
}

}  // namespace tessel
