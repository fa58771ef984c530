#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_error.hpp"
#include "base/lock_file_data.hpp"
#include "base/result.hpp"

namespace tessel {

struct RuntimeState;
struct ActiveLock;

// Seconds after which another computer may take a lock over.
inline constexpr long long kLockStaleSeconds = 1800;

// The data file's path as text with ".lock" appended.
std::filesystem::path lock_path_for(const std::filesystem::path& data_path);

// The file content: pretty-printed, keys in field order, no line feed at the end.
std::string lock_file_data_to_json(const LockFileData& record);
// The strict reading: exactly the record's keys (with their aliases), object or array form.
std::optional<LockFileData> lock_file_data_from_json(std::string_view bytes);
// Strict first, then tolerant; nothing when the file is absent, unreadable or not a record.
std::optional<LockFileData> read_lock_file(const std::filesystem::path& path);

// This computer's host name, or "desconocido".
std::string local_host_name();

// Whether a holder may be taken over. `own_host` is nullopt when this computer's name could
// not be read; such a computer never counts as the holder's.
bool lock_is_stale(const LockFileData& record, const std::optional<std::string>& own_host);

// "El archivo está en uso por {} desde {}. Cierra la app en ese equipo o espera."
std::string lock_in_use_message(const LockFileData& record);

// Takes the data file's lock by creating its lock file exclusively. A held lock of the same
// path keeps its token and adopts its file. Does not change the state: the caller records it.
Expected<ActiveLock, FileError> acquire_lock(RuntimeState& state, const std::filesystem::path& data_path);

// Deletes the lock file unless it now carries another owner's token. Never reports.
void release_lock_file(const ActiveLock& lock);
// Closes the connection, empties the active lock and releases its file.
void release_active_lock(RuntimeState& state);

// Rewrites the lock file with a fresh `acquired` time, only while it still carries this
// lock's token, so that a session in use is never judged stale. Never reports.
void refresh_lock_file(const ActiveLock& lock);

// Seconds after which a session's next save writes its lock's time again: far below
// kLockStaleSeconds, so that a lock in use never looks abandoned, and long enough that a
// burst of saves does not rewrite (and flush) the lock file every time.
inline constexpr long long kLockRefreshSeconds = 60;
// Whether the record's `acquired` time is that old, ahead of this computer's clock, or unreadable.
bool lock_due_for_refresh(const LockFileData& record);

}  // namespace tessel
