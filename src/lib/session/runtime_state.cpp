/*
 * Reads and replaces the session's lock, open connection and last snapshot, with each slot used
 * under its own mutex. The one function that needs two slots, session_holds_file, takes them in
 * turn: it copies the lock out before entering the connection slot and reads the lock file after
 * leaving it. A broken slot turns a write into an error or into nothing done, and a read into
 * nullopt or false.
 */
#include "lib/session/runtime_state.hpp"

#include "base/path_compare.hpp"
#include "lib/session/lock_file.hpp"
#include "platform/platform.hpp"

namespace tessel {

Status<FileError> set_active_lock(RuntimeState& state, ActiveLock lock) {
  SlotLock slot(state.active_lock);
  if (slot.broken()) return Status<FileError>::failure(FileError::io("No se pudo bloquear estado"));
  auto& held = slot.value();
  // For the same path the lock file on disk now serves the new record, so deleting it here would
  // leave the session without its lock.
  if (held && !same_path(held->data_path, lock.data_path)) release_lock_file(*held);
  held = std::move(lock);
  return success<FileError>();
}

std::optional<ActiveLock> active_lock_copy(RuntimeState& state) {
  SlotLock slot(state.active_lock);
  if (slot.broken()) return std::nullopt;
  return slot.value();
}

std::optional<FileStamp> file_stamp(const std::filesystem::path& path) {
  auto status = platform::file_status(path);
  if (!status || !status.value().regular) return std::nullopt;
  const platform::FileStatus& s = status.value();
  return FileStamp{s.device, s.inode, s.size, s.modified, s.changed};
}

Status<FileError> set_connection(RuntimeState& state, std::shared_ptr<Connection> connection, KnownContent known,
                                 std::optional<FileStamp> file, std::filesystem::path path) {
  SlotLock slot(state.connection);
  if (slot.broken()) {
    connection.reset();
    return Status<FileError>::failure(FileError::io("No se pudo bloquear conexion SQLite"));
  }
  // The previous connection closes here, inside the slot, so no one sees it half closed.
  slot.value() = OpenStore{std::move(connection), std::move(known), file, std::move(path)};
  return success<FileError>();
}

void close_connection(RuntimeState& state) {
  SlotLock slot(state.connection);
  if (slot.broken()) return;
  // The connection, its known content, the stamp and the path go together, so no old content can
  // be matched with a later connection.
  slot.value() = OpenStore{};
}

bool session_holds_file(RuntimeState& state, const std::filesystem::path& path) {
  const auto lock = active_lock_copy(state);
  if (!lock || !same_path(lock->data_path, path)) return false;
  {
    SlotLock slot(state.connection);
    if (slot.broken() || !slot.value().connection || !same_path(slot.value().path, path)) return false;
  }
  // Read with no slot held, so a slow disk does not hold up users of the connection.
  const auto record = read_lock_file(lock->lock_path);
  return record && record->ownerToken == lock->owner_token;
}

void store_snapshot(RuntimeState& state, const WorkspaceSnapshot& snapshot) {
  SlotLock slot(state.last_snapshot);
  if (slot.broken()) return;
  slot.value() = snapshot;
}

std::optional<WorkspaceSnapshot> last_snapshot_copy(RuntimeState& state) {
  SlotLock slot(state.last_snapshot);
  if (slot.broken()) return std::nullopt;
  return slot.value();
}

}  // namespace tessel
