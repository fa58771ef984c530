#include "database/sqlite_file_copy.hpp"

#include <sqlite3.h>

#include "database/sqlite_connection.hpp"

namespace tessel {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// A connection of the store's own kind, for one whole-file operation: SQLite's message on failure.
Expected<Connection> open_for_copy(const std::filesystem::path& path, int flags) {
  auto opened = Connection::open(path, flags | SQLITE_OPEN_NOMUTEX);
  if (!opened) return Expected<Connection>::failure(opened.error().text);
  sqlite3_busy_timeout(opened.value().handle(), kBusyTimeoutMs);
  return std::move(opened.value());
}

std::string message_of(const Connection& connection) { return connection.last_error().text; }

}  // namespace

Status<> checkpoint_database_file(const std::filesystem::path& data_path) {
  auto raw = open_for_copy(data_path, SQLITE_OPEN_READWRITE);
  if (!raw) return Status<>::failure(raw.error());
  sqlite3* db = raw.value().handle();
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(TRUNCATE);", -1, &stmt, nullptr) != SQLITE_OK)
    return Status<>::failure(message_of(raw.value()));
  const int rc = sqlite3_step(stmt);
  // The first column is 1 when a reader or writer kept the checkpoint from finishing.
  const bool blocked = rc == SQLITE_ROW && sqlite3_column_int(stmt, 0) != 0;
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Status<>::failure(message_of(raw.value()));
  if (blocked) return Status<>::failure("database is locked");
  return success<std::string>();
}

Status<CopyFailure> copy_database_file(const std::filesystem::path& source, const std::filesystem::path& destination) {
  auto fail = [](bool reading, std::string message) {
    return Status<CopyFailure>::failure(CopyFailure{reading, std::move(message)});
  };
  auto from = open_for_copy(source, SQLITE_OPEN_READONLY);
  if (!from) return fail(true, from.error());
  auto to = open_for_copy(destination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!to) return fail(false, to.error());
  // The copy is a finished file the moment its last page is written; FULL makes that durable.
  (void)to.value().execute("PRAGMA synchronous=FULL;");

  sqlite3_backup* backup = sqlite3_backup_init(to.value().handle(), "main", from.value().handle(), "main");
  if (backup == nullptr) return fail(false, message_of(to.value()));
  int rc;
  do {
    rc = sqlite3_backup_step(backup, -1);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
  } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
  const int finished = sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE || finished != SQLITE_OK) {
    // An error on the reading side shows on the source connection.
    const int source_code = sqlite3_errcode(from.value().handle());
    if (source_code != SQLITE_OK && source_code != SQLITE_DONE) return fail(true, message_of(from.value()));
    return fail(false, sqlite3_errstr(rc != SQLITE_DONE ? rc : finished));
  }
  // The copy takes the source's write-ahead-log mode with its pages; a backup is better kept as
  // one self-contained file that opens without companions, even read-only.
  if (auto single = to.value().execute("PRAGMA journal_mode=DELETE;"); !single) return fail(false, single.error().text);
  to.value().close();
  return Status<CopyFailure>(Unit{});
}

Status<> quick_check_database_file(const std::filesystem::path& path) {
  auto raw = open_for_copy(path, SQLITE_OPEN_READWRITE);
  if (!raw) return Status<>::failure(raw.error());
  sqlite3* db = raw.value().handle();
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &stmt, nullptr) != SQLITE_OK)
    return Status<>::failure(message_of(raw.value()));
  std::string first;
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    first = text != nullptr ? reinterpret_cast<const char*>(text) : "";
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) first = message_of(raw.value());
  sqlite3_finalize(stmt);
  if (first != "ok") return Status<>::failure(first.empty() ? std::string("quick_check failed") : first);
  return success<std::string>();
}

}  // namespace tessel
