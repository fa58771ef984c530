#include "database/sqlite_connection.hpp"

#include <sqlite3.h>

#include <string>
#include <utility>

#include "base/text.hpp"

namespace tessel {

Connection::~Connection() { close(); }

Connection::Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Expected<Connection, StoreError> Connection::open(const std::filesystem::path& path, int flags) {
  using Result = Expected<Connection, StoreError>;
  const std::string& native = path.native();
  if (native.find('\0') != std::string::npos || !is_valid_utf8(native)) {
    return Result::failure(StoreError::database("Invalid path: " + utf8_or_replacement(native)));
  }
  // A path is a file name, never a URI. SQLITE_OPEN_URI is not passed, but SQLite may be
  // built to read every name beginning "file:" as a URI all the same; such a name (it can
  // only be relative) is opened as "./file:...", which names the same file.
  const std::string name = native.starts_with("file:") ? "./" + native : native;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags & ~SQLITE_OPEN_URI, nullptr);
  Connection connection(db);  // closes the handle on every failing path
  if (rc != SQLITE_OK) {
    if (!db) return Result::failure(StoreError::database(sqlite3_errstr(rc), rc));
    return Result::failure(connection.last_error());
  }
  sqlite3_extended_result_codes(db, 1);
  return connection;
}

Status<StoreError> Connection::execute(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return Status<StoreError>::failure(last_error());
  return success<StoreError>();
}

bool Connection::in_transaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

StoreError Connection::last_error() const {
  if (!db_) return StoreError::database("no open database", SQLITE_MISUSE);
  return StoreError::database(sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
}

void Connection::close() noexcept {
  // close_v2 finishes the close once any statement still alive is finalised.
  if (db_) sqlite3_close_v2(std::exchange(db_, nullptr));
}

}  // namespace tessel
