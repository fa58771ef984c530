#include "database/sqlite_file_copy.hpp"

#include <sqlite3.h>

namespace tessel {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// One raw connection, closed when the scope ends.
struct RawDb {
  sqlite3* db = nullptr;
  ~RawDb() {
    if (db != nullptr) sqlite3_close_v2(db);
  }
  std::string message() const { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }
};

Status<> open_raw(RawDb& raw, const std::filesystem::path& path, int flags) {
  const int rc = sqlite3_open_v2(path.c_str(), &raw.db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return Status<>::failure(raw.message());
  sqlite3_busy_timeout(raw.db, kBusyTimeoutMs);
  return success<std::string>();
}

}  // namespace

Status<> checkpoint_database_file(const std::filesystem::path& data_path) {
  RawDb raw;
  if (auto opened = open_raw(raw, data_path, SQLITE_OPEN_READWRITE); !opened) return opened;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(raw.db, "PRAGMA wal_checkpoint(TRUNCATE);", -1, &stmt, nullptr) != SQLITE_OK)
    return Status<>::failure(raw.message());
  const int rc = sqlite3_step(stmt);
  // The first column is 1 when a reader or writer kept the checkpoint from finishing.
  const bool blocked = rc == SQLITE_ROW && sqlite3_column_int(stmt, 0) != 0;
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Status<>::failure(raw.message());
  if (blocked) return Status<>::failure("database is locked");
  return success<std::string>();
}

Status<CopyFailure> copy_database_file(const std::filesystem::path& source, const std::filesystem::path& destination) {
  auto fail = [](bool reading, std::string message) {
    return Status<CopyFailure>::failure(CopyFailure{reading, std::move(message)});
  };
  RawDb from;
  if (auto opened = open_raw(from, source, SQLITE_OPEN_READONLY); !opened) return fail(true, opened.error());
  RawDb to;
  if (auto opened = open_raw(to, destination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); !opened)
    return fail(false, opened.error());
  // The copy is a finished file the moment its last page is written; FULL makes that durable.
  sqlite3_exec(to.db, "PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);

  sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
  if (backup == nullptr) return fail(false, to.message());
  int rc;
  do {
    rc = sqlite3_backup_step(backup, -1);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
  } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
  const int finished = sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE || finished != SQLITE_OK) {
    // An error on the reading side shows on the source connection.
    const int source_code = sqlite3_errcode(from.db);
    if (source_code != SQLITE_OK && source_code != SQLITE_DONE) return fail(true, from.message());
    return fail(false, sqlite3_errstr(rc != SQLITE_DONE ? rc : finished));
  }
  // The copy takes the source's write-ahead-log mode with its pages; a backup is better kept as
  // one self-contained file that opens without companions, even read-only.
  if (sqlite3_exec(to.db, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail(false, to.message());
  if (sqlite3_close_v2(to.db) != SQLITE_OK) {
    std::string message = to.message();
    to.db = nullptr;
    return fail(false, message);
  }
  to.db = nullptr;
  return Status<CopyFailure>(Unit{});
}

Status<> quick_check_database_file(const std::filesystem::path& path) {
  RawDb raw;
  if (auto opened = open_raw(raw, path, SQLITE_OPEN_READWRITE); !opened) return opened;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(raw.db, "PRAGMA quick_check;", -1, &stmt, nullptr) != SQLITE_OK)
    return Status<>::failure(raw.message());
  std::string first;
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    first = text != nullptr ? reinterpret_cast<const char*>(text) : "";
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) first = raw.message();
  sqlite3_finalize(stmt);
  if (first != "ok") return Status<>::failure(first.empty() ? std::string("quick_check failed") : first);
  return success<std::string>();
}

}  // namespace tessel
