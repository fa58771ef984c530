#include "lib/session/lock_file.hpp"

#include <cerrno>
#include <cstdio>

#include "base/app_info.hpp"
#include "base/json_document.hpp"
#include "base/path_compare.hpp"
#include "base/text.hpp"
#include "base/time_text.hpp"
#include "lib/session/runtime_state.hpp"
#include "platform/clock_text.hpp"
#include "platform/io_error.hpp"
#include "platform/platform.hpp"

namespace tessel {

namespace {

using nlohmann::json;

constexpr std::uint64_t kMaxPid = 0xFFFFFFFFull;
// Takeovers of an unreadable or stale file that keep failing end here instead of looping.
constexpr int kAcquireRounds = 5;
// Far above any real lock record; a larger file is not one.
constexpr std::size_t kMaxLockBytes = 64 * 1024;

bool take_text(const json& value, std::string& out) {
  if (!value.is_string()) return false;
  out = value.get<std::string>();
  return true;
}

bool take_pid(const json& value, std::uint32_t& out) {
  if (!value.is_number_unsigned()) return false;
  auto n = value.get<std::uint64_t>();
  if (n > kMaxPid) return false;
  out = static_cast<std::uint32_t>(n);
  return true;
}

// A missing `acquired` stays empty: a record that does not say when it was taken
// cannot be shown as fresh, and counts as stale like an unreadable time.
LockFileData strict_defaults() { return LockFileData{"desconocido", "desconocido", "", "desconocido", 0, ""}; }

std::optional<LockFileData> strict_from_object(const JsonDocument& doc) {
  const json& object = doc.value;
  LockFileData record = strict_defaults();
  struct Field {
    const char* key;
    const char* alias;
  };
  auto repeated = [&](const char* key) { return doc.repeated_keys.count(std::string("/") + key) > 0; };
  // Returns the value of a field given once under its key or its alias; fails on two givings.
  auto lookup = [&](const Field& f, const json*& out) -> bool {
    out = nullptr;
    int count = 0;
    for (const char* k : {f.key, f.alias}) {
      if (k == nullptr) continue;
      if (auto it = object.find(k); it != object.end()) {
        if (repeated(k)) return false;
        out = &*it;
        ++count;
      }
    }
    return count <= 1;
  };
  const json* value = nullptr;
  if (!lookup({"username", nullptr}, value) || (value && !take_text(*value, record.username))) return std::nullopt;
  if (!lookup({"host", "hostname"}, value) || (value && !take_text(*value, record.host))) return std::nullopt;
  if (!lookup({"acquired", "timestamp"}, value) || (value && !take_text(*value, record.acquired))) return std::nullopt;
  if (!lookup({"appVersion", nullptr}, value) || (value && !take_text(*value, record.appVersion))) return std::nullopt;
  if (!lookup({"pid", nullptr}, value) || (value && !take_pid(*value, record.pid))) return std::nullopt;
  if (!lookup({"ownerToken", nullptr}, value) || (value && !take_text(*value, record.ownerToken))) return std::nullopt;
  return record;
}

std::optional<LockFileData> strict_from_array(const json& array) {
  if (array.size() > 6) return std::nullopt;
  LockFileData record = strict_defaults();
  std::string* texts[] = {&record.username, &record.host, &record.acquired, &record.appVersion};
  for (std::size_t i = 0; i < array.size(); ++i) {
    bool ok = i < 4    ? take_text(array[i], *texts[i])
              : i == 4 ? take_pid(array[i], record.pid)
                       : take_text(array[i], record.ownerToken);
    if (!ok) return std::nullopt;
  }
  return record;
}

// "+123" or "123" with blanks around, within 32 bits; anything else is 0.
std::uint32_t pid_from_text(std::string_view text) {
  text = trim_unicode_space(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return 0;
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
    if (n > kMaxPid) return 0;
  }
  return static_cast<std::uint32_t>(n);
}

std::optional<LockFileData> tolerant_from_text(std::string_view bytes) {
  auto doc = parse_json_document(bytes);
  if (!doc || !doc->value.is_object()) return std::nullopt;
  const json& object = doc->value;
  auto text = [&](const char* first, const char* second, const char* fallback) {
    for (const char* key : {first, second}) {
      if (auto it = object.find(key); it != object.end() && it->is_string()) return it->get<std::string>();
    }
    return std::string(fallback);
  };
  LockFileData record;
  record.username = text("username", "user", "desconocido");
  record.host = text("host", "hostname", "desconocido");
  record.acquired = text("acquired", "timestamp", "");
  record.appVersion = text("appVersion", "app_version", "desconocida");
  record.ownerToken = text("ownerToken", "owner_token", "");
  if (auto it = object.find("pid"); it != object.end()) {
    if (it->is_string())
      record.pid = pid_from_text(it->get<std::string>());
    else
      take_pid(*it, record.pid);
  }
  return record;
}

LockFileData new_record(const std::string& token) {
  return LockFileData{platform::user_name().value_or("unknown"),
                      local_host_name(),
                      now_rfc3339(),
                      std::string(kAppVersion),
                      platform::process_id(),
                      token};
}

template <class T>
Expected<T, FileError> fail(FileError e) {
  return Expected<T, FileError>::failure(std::move(e));
}

}  // namespace

std::filesystem::path lock_path_for(const std::filesystem::path& data_path) {
  return std::filesystem::path(data_path.native() + ".lock");
}

std::string lock_file_data_to_json(const LockFileData& r) {
  std::string out = "{\n";
  out += "  \"username\": " + json_string(r.username) + ",\n";
  out += "  \"host\": " + json_string(r.host) + ",\n";
  out += "  \"acquired\": " + json_string(r.acquired) + ",\n";
  out += "  \"appVersion\": " + json_string(r.appVersion) + ",\n";
  out += "  \"pid\": " + std::to_string(r.pid) + ",\n";
  out += "  \"ownerToken\": " + json_string(r.ownerToken) + "\n";
  out += "}";
  return out;
}

std::optional<LockFileData> lock_file_data_from_json(std::string_view bytes) {
  auto doc = parse_json_document(bytes);
  if (!doc) return std::nullopt;
  if (doc->value.is_object()) return strict_from_object(*doc);
  if (doc->value.is_array()) return strict_from_array(doc->value);
  return std::nullopt;
}

std::optional<LockFileData> read_lock_file(const std::filesystem::path& path) {
  auto bytes = platform::read_whole_file(path, kMaxLockBytes);
  if (!bytes) return std::nullopt;
  if (auto strict = lock_file_data_from_json(bytes.value())) return strict;
  return tolerant_from_text(bytes.value());
}

std::string local_host_name() { return platform::host_name().value_or("desconocido"); }

bool lock_is_stale(const LockFileData& record, const std::optional<std::string>& own_host) {
  // A lock left by this computer is taken over only once its process is gone: a second
  // copy of the program running here must keep its file.
  if (own_host && equal_ascii_nocase(trim_unicode_space(record.host), trim_unicode_space(*own_host)) &&
      !platform::process_alive(record.pid)) {
    return true;
  }
  auto acquired = parse_rfc3339(record.acquired);
  if (!acquired) return true;
  auto age = std::chrono::duration_cast<std::chrono::seconds>(platform::now() - *acquired).count();
  return age >= kLockStaleSeconds;
}

bool lock_due_for_refresh(const LockFileData& record) {
  auto acquired = parse_rfc3339(record.acquired);
  if (!acquired) return true;
  auto age = std::chrono::duration_cast<std::chrono::seconds>(platform::now() - *acquired).count();
  return age < 0 || age >= kLockRefreshSeconds;
}

std::string lock_in_use_message(const LockFileData& record) {
  std::string host = trimmed(record.host);
  if (host.empty() || equal_ascii_nocase(host, "desconocido")) host = "otro equipo";
  std::string time = "--:--";
  if (auto acquired = parse_rfc3339(record.acquired)) {
    if (auto local = platform::local_clock_time(*acquired)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%02d:%02d", local->hour, local->minute);
      time = buf;
    }
  }
  if (time == "--:--") {
    return fill("El archivo está en uso por {}. Cierra la app en ese equipo o espera.", {host});
  }
  return fill("El archivo está en uso por {} desde {}. Cierra la app en ese equipo o espera.", {host, time});
}

namespace {

// A lock file that holds no record yet may be one that another computer is writing right now
// (on a file system without hard links it cannot be made whole in one step): for this long
// it counts as held.
constexpr auto kUnfinishedLockGrace = std::chrono::seconds(10);

// What lies at the lock path, as one look finds it.
struct LockSeen {
  enum class Kind { Absent, Record, NotRecord, Unreadable };
  Kind kind = Kind::Absent;
  std::optional<LockFileData> record;
  FileError unreadable = FileError::io("");
  platform::FileStatus status;
};

LockSeen look_at_lock(const std::filesystem::path& lock_path) {
  LockSeen seen;
  auto status = platform::file_status(lock_path);
  if (!status) {
    if (status.error().code == ENOENT) return seen;
    seen.kind = LockSeen::Kind::Unreadable;
    seen.unreadable = classify_io_error(status.error());
    return seen;
  }
  seen.status = status.value();
  if (seen.status.folder) {
    seen.kind = LockSeen::Kind::Unreadable;
    seen.unreadable = FileError::io("La ruta del archivo de bloqueo es una carpeta: " + lock_path.string());
    return seen;
  }
  auto bytes = platform::read_whole_file(lock_path, kMaxLockBytes);
  if (!bytes) {
    if (bytes.error().code == ENOENT) return seen;
    if (bytes.error().code == EFBIG) {
      seen.kind = LockSeen::Kind::NotRecord;
      return seen;
    }
    seen.kind = LockSeen::Kind::Unreadable;
    seen.unreadable = classify_io_error(bytes.error());
    return seen;
  }
  seen.record = lock_file_data_from_json(bytes.value());
  if (!seen.record) seen.record = tolerant_from_text(bytes.value());
  seen.kind = seen.record ? LockSeen::Kind::Record : LockSeen::Kind::NotRecord;
  return seen;
}

// Creates the lock file whole or not at all: the record is written and flushed under a
// temporary name first and then linked to the lock name, which fails when that name exists.
// Of several processes doing this at the same moment exactly one succeeds, and no reader
// ever meets an empty or half-written lock of ours.
Status<platform::SysError> create_lock_file(const std::filesystem::path& lock_path, const std::string& content) {
  const std::filesystem::path temp(lock_path.native() + ".tmp-" + platform::random_uuid_v4());
  if (auto written = platform::create_new_file(temp, content); !written) {
    (void)platform::remove_file(temp);
    return written;
  }
  auto linked = platform::hard_link(temp, lock_path);
  (void)platform::remove_file(temp);
  if (linked || !platform::links_unsupported(linked.error().code)) return linked;
  // No hard links here: an exclusive create, written in place. A file we made but could not
  // fill is removed again, so we never leave an empty lock behind.
  auto created = platform::create_new_file(lock_path, content);
  if (!created && created.error().code != EEXIST) (void)platform::remove_file(lock_path);
  return created;
}

// Removes a lock judged stale, but only the very file that was judged: it is first moved
// aside, and if what was moved is not that file (another process took the lock meanwhile)
// it is given its name back.
void take_over(const std::filesystem::path& lock_path, const platform::FileStatus& judged) {
  const std::filesystem::path aside(lock_path.native() + ".stale-" + platform::random_uuid_v4());
  if (!platform::rename_path(lock_path, aside)) return;
  auto moved = platform::file_status(aside);
  const bool same = moved && moved.value().device == judged.device && moved.value().inode == judged.inode;
  if (!same) (void)platform::hard_link(aside, lock_path);
  (void)platform::remove_file(aside);
}

bool unfinished_recently(const platform::FileStatus& status) {
  return std::chrono::system_clock::now() - status.modified < kUnfinishedLockGrace;
}

}  // namespace

Expected<ActiveLock, FileError> acquire_lock(RuntimeState& state, const std::filesystem::path& data_path) {
  std::optional<std::string> reused_token;
  {
    SlotLock slot(state.active_lock);
    if (slot.broken()) return fail<ActiveLock>(FileError::io("No se pudo bloquear estado"));
    if (slot.value() && same_path(slot.value()->data_path, data_path)) reused_token = slot.value()->owner_token;
  }
  const auto lock_path = lock_path_for(data_path);
  // The session's own lock, still in place under its token, is kept as it is: nothing is
  // written. Any other finding (no lock, another owner's, one that is not a record) goes the
  // way of a first acquisition below.
  if (reused_token) {
    const LockSeen seen = look_at_lock(lock_path);
    if (seen.kind == LockSeen::Kind::Record && seen.record->ownerToken == *reused_token) {
      return ActiveLock{data_path, lock_path, *reused_token};
    }
  }
  const auto own_host = platform::host_name();

  std::optional<LockFileData> last_holder;
  for (int round = 0; round < kAcquireRounds; ++round) {
    LockFileData record = new_record(reused_token ? *reused_token : platform::random_uuid_v4());
    ActiveLock taken{data_path, lock_path, record.ownerToken};

    auto created = create_lock_file(lock_path, lock_file_data_to_json(record));
    if (created) return taken;
    if (created.error().code != EEXIST) return fail<ActiveLock>(classify_io_error(created.error()));

    LockSeen seen = look_at_lock(lock_path);
    switch (seen.kind) {
      case LockSeen::Kind::Absent: continue;  // released meanwhile: try again
      case LockSeen::Kind::Unreadable:
        // Not being able to read a holder's lock proves nothing about it: leave it alone.
        return fail<ActiveLock>(seen.unreadable);
      case LockSeen::Kind::NotRecord:
        if (unfinished_recently(seen.status)) return fail<ActiveLock>(FileError::locked(std::nullopt));
        take_over(lock_path, seen.status);
        continue;
      case LockSeen::Kind::Record: break;
    }
    const LockFileData& holder = *seen.record;
    if (reused_token && holder.ownerToken == *reused_token) return taken;
    if (!lock_is_stale(holder, own_host)) return fail<ActiveLock>(FileError::locked(holder));
    last_holder = holder;
    take_over(lock_path, seen.status);
  }
  // The file keeps coming back or cannot be removed: report who holds it.
  return fail<ActiveLock>(FileError::locked(last_holder));
}

void release_lock_file(const ActiveLock& lock) {
  LockSeen seen = look_at_lock(lock.lock_path);
  // Another owner's lock, and one that cannot even be read, are not ours to delete.
  if (seen.kind == LockSeen::Kind::Absent || seen.kind == LockSeen::Kind::Unreadable) return;
  if (seen.record && seen.record->ownerToken != lock.owner_token) return;
  (void)platform::remove_file(lock.lock_path);
}

void release_active_lock(RuntimeState& state) {
  close_connection(state);
  SlotLock slot(state.active_lock);
  if (slot.broken()) return;
  std::optional<ActiveLock> held = std::exchange(slot.value(), std::nullopt);
  if (held) release_lock_file(*held);
}

void refresh_lock_file(const ActiveLock& lock) {
  auto current = read_lock_file(lock.lock_path);
  if (!current || current->ownerToken != lock.owner_token) return;
  LockFileData fresh = new_record(lock.owner_token);
  // Replaced, never removed and rewritten, so a reader never meets a half-written record
  // and the file never disappears for an exclusive create elsewhere to slip in.
  (void)platform::write_file_replacing(lock.lock_path, lock_file_data_to_json(fresh));
}

}  // namespace tessel
