#include "lib/session/workspace_save.hpp"

#include <utility>

#include "base/path_compare.hpp"
#include "base/text.hpp"
#include "database/workspace_store.hpp"
#include "lib/session/lock_file.hpp"
#include "lib/session/workspace_config.hpp"
#include "model/storage_schema_json.hpp"
#include "model/workspace_data_json.hpp"

namespace tessel {

namespace {

WorkspaceSnapshot refused(const std::string& path, WorkspaceStatus status, std::string message,
                          std::optional<LockFileData> holder = std::nullopt) {
  WorkspaceSnapshot s;
  s.config_db_path = path;
  s.current_db_path = path;
  s.status = status;
  s.status_message = std::move(message);
  if (holder) s.lock_info = lock_info_from_lock(*holder);
  return s;
}

WorkspaceSnapshot blocked_by(const std::string& path, const LockFileData& holder) {
  return refused(path, WorkspaceStatus::Blocked, lock_in_use_message(holder), holder);
}

// The checks in order; the first that decides gives the answer. Nothing is written
// before every check has passed.
WorkspaceSnapshot save(AppServices& app, RuntimeState& state, std::uint32_t version, Expected<WorkspaceData> data,
                       bool sent_whole) {
  auto configured = read_workspace_config(app);
  if (!configured) return snapshot_from_error("", "", configured.error());
  const std::string path = trimmed(configured.value());

  const auto held = active_lock_copy(state);
  if (!held) {
    std::optional<LockFileData> holder;
    if (!path.empty()) holder = read_lock_file(lock_path_for(path));
    return blocked_by(path, holder ? *holder : placeholder_lock_record());
  }
  if (!same_path(held->data_path, path)) {
    return refused(path, WorkspaceStatus::Blocked, "Sesion sin lock activo para esta ruta");
  }
  auto record = read_lock_file(held->lock_path);
  if (!record) return refused(path, WorkspaceStatus::Blocked, "No se encontro lock activo");
  if (record->ownerToken != held->owner_token) return blocked_by(path, *record);

  std::shared_ptr<const WorkspaceDocument> document;
  bool as_sent = false;
  {
    SlotLock slot(state.connection);
    if (slot.broken()) {
      return refused(path, WorkspaceStatus::Permission, "No se pudo bloquear la conexion SQLite");
    }
    OpenStore& store = slot.value();
    if (!store.connection) {
      return refused(path, WorkspaceStatus::Corrupt, "No hay una conexion SQLite activa para este workspace");
    }
    // Nothing is written for a document that is no WorkspaceData.
    if (!data) return snapshot_from_error(path, path, FileError::corrupt(data.error()));
    const KnownContent known = std::exchange(store.known, {});
    // Whether the file is still as the session last knew it, before the save writes to it.
    const bool untouched = store.file && file_stamp(store.path) == store.file;
    auto saved = save_stored_document(*store.connection, WorkspaceDocument{version, std::move(data).value()},
                                      known.document ? &known : nullptr, sent_whole);
    if (!saved) return snapshot_from_error(path, path, saved.error());
    // What the file holds now, read back through the same connection: the answer, and what
    // the next save compares with.
    as_sent = saved.value().same_as_given;
    document = std::make_shared<const WorkspaceDocument>(std::move(saved.value().document));
    if (saved.value().data_version) store.known = KnownContent{document, *saved.value().data_version};
    // The save itself wrote to the file: from now on it is judged by the stamp it has after
    // the save. One that something else touched before, or that is no longer the file the
    // connection was opened on, has none, and the next load looks at it and reads it again.
    const auto now_at_path = untouched ? file_stamp(store.path) : std::nullopt;
    const bool same_file =
        now_at_path && now_at_path->device == store.file->device && now_at_path->inode == store.file->inode;
    store.file = same_file ? now_at_path : std::nullopt;
  }

  // A session that keeps saving is in use: its lock must not look abandoned to another
  // computer after half an hour. One refreshed within the last minute is left as it is.
  if (lock_due_for_refresh(*record)) refresh_lock_file(*held);
  WorkspaceSnapshot answer = refused(path, WorkspaceStatus::Ok, "OK");
  answer.schema = std::move(document);
  answer.schema_as_sent = as_sent;
  return answer;
}

}  // namespace

WorkspaceSnapshot save_session_workspace(AppServices& app, RuntimeState& state, const StorageSchema& schema) {
  return save(app, state, schema.schemaVersion, read_workspace_data(schema.data), false);
}

WorkspaceSnapshot save_session_workspace(AppServices& app, RuntimeState& state, std::uint32_t schema_version,
                                         Expected<WorkspaceData> data, bool sent_whole) {
  return save(app, state, schema_version, std::move(data), sent_whole);
}

}  // namespace tessel
