#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/file_error.hpp"
#include "base/result.hpp"
#include "database/workspace_store.hpp"
#include "lib/session/snapshot.hpp"

namespace tessel {

// The lock this process holds on the current data file.
struct ActiveLock {
  std::filesystem::path data_path;  // trimmed, as opened
  std::filesystem::path lock_path;  // data path + ".lock"
  std::string owner_token;
};

// One slot of the state: a value behind its own mutex. A holder that leaves by an
// exception marks the slot broken for good; users then leave its value alone.
template <class T>
struct Slot {
  std::mutex mutex;
  T value{};
  bool broken = false;
};

template <class T>
class SlotLock {
 public:
  explicit SlotLock(Slot<T>& slot) : guard_(slot.mutex), slot_(slot), exceptions_(std::uncaught_exceptions()) {}
  ~SlotLock() {
    if (std::uncaught_exceptions() > exceptions_) slot_.broken = true;
  }
  SlotLock(const SlotLock&) = delete;
  SlotLock& operator=(const SlotLock&) = delete;
  bool broken() const { return slot_.broken; }
  T& value() { return slot_.value; }

 private:
  std::lock_guard<std::mutex> guard_;
  Slot<T>& slot_;
  int exceptions_;
};

// Which file a connection was opened on: the file system's numbers for it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The session's open data file: its connection, the file it was opened on, and, once a read
// through it has proved it, what the file holds, so that a save writes only what changed.
struct OpenStore {
  std::shared_ptr<Connection> connection;
  KnownContent known;
  std::optional<FileIdentity> file;
};

// The core's managed state. No code holds two of these mutexes at once.
struct RuntimeState {
  Slot<std::optional<ActiveLock>> active_lock;
  Slot<OpenStore> connection;
  Slot<std::optional<WorkspaceSnapshot>> last_snapshot;
};

// Records the lock of a newly opened or restored file. A held lock of another path is released
// first (its file is deleted unless another owner has taken it over).
Status<FileError> set_active_lock(RuntimeState& state, ActiveLock lock);
// A copy of the held lock; nullopt when none is held or the slot is broken.
std::optional<ActiveLock> active_lock_copy(RuntimeState& state);

// Replaces the open connection (the previous one is closed), with what it is known to hold.
Status<FileError> set_connection(RuntimeState& state, std::shared_ptr<Connection> connection, KnownContent known = {},
                                 std::optional<FileIdentity> file = std::nullopt);
void close_connection(RuntimeState& state);

void store_snapshot(RuntimeState& state, const WorkspaceSnapshot& snapshot);
std::optional<WorkspaceSnapshot> last_snapshot_copy(RuntimeState& state);

}  // namespace tessel
