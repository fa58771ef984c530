#pragma once

#include <chrono>
#include <cstdint>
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

// A data file as the file system showed it at one moment: which file it is (its numbers),
// its size and when its content and its attributes last changed. A program that writes to
// the file, or changes its permissions, leaves it with another stamp.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uintmax_t size = 0;
  std::chrono::system_clock::time_point modified;
  std::chrono::system_clock::time_point changed;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file at `path`; nullopt for anything else or when it cannot be read.
std::optional<FileStamp> file_stamp(const std::filesystem::path& path);

// The session's open data file: its connection, the path and the file it was opened on, and,
// once a read through it has proved it, what the file holds, so that a save writes only what
// changed and a load of the unchanged file needs no read. `file` is the stamp the file had
// when the session last knew its content (taken again after each of its own saves).
struct OpenStore {
  std::shared_ptr<Connection> connection;
  KnownContent known;
  std::optional<FileStamp> file;
  std::filesystem::path path;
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

// Replaces the open connection (the previous one is closed), with what it is known to hold:
// the content read through it from the file at `path`, which had the stamp `file` before it
// was read.
Status<FileError> set_connection(RuntimeState& state, std::shared_ptr<Connection> connection, KnownContent known = {},
                                 std::optional<FileStamp> file = std::nullopt, std::filesystem::path path = {});
void close_connection(RuntimeState& state);

// Whether the session holds the data file at `path`, opened and checked: its lock is recorded
// for that path and its lock file still carries the session's token, and the connection that
// the checked open (or a restore) made is open on that path. Nothing may write the file (a
// checkpoint included) otherwise: a refused file may be another database, or carry another
// database's write-ahead log, which a write would fold into it.
bool session_holds_file(RuntimeState& state, const std::filesystem::path& path);

void store_snapshot(RuntimeState& state, const WorkspaceSnapshot& snapshot);
std::optional<WorkspaceSnapshot> last_snapshot_copy(RuntimeState& state);

}  // namespace tessel
