#pragma once

#include <filesystem>

#include "base/result.hpp"
#include "database/store_error.hpp"

struct sqlite3;

namespace tessel {

// One open SQLite database handle, owned: dropping the connection closes it. It can be
// moved (into the session's state, for instance) but not copied. A connection may be
// used by one thread at a time only.
class Connection {
 public:
  Connection() = default;  // holds no database
  ~Connection();
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens `path` with sqlite3_open_v2 and the given flags on the default VFS. The path
  // must be valid UTF-8 without NUL characters ("Invalid path: {}"). It is always taken
  // as a plain file name: URI file names are never interpreted.
  static Expected<Connection, StoreError> open(const std::filesystem::path& path, int flags);

  bool is_open() const { return db_ != nullptr; }
  sqlite3* handle() const { return db_; }

  // Runs a batch of fixed SQL text, ignoring whatever rows it returns.
  Status<StoreError> execute(const char* sql);
  // True while a transaction is open on this connection.
  bool in_transaction() const;
  // The connection's error for its last failing call, with SQLite's message and code.
  StoreError last_error() const;
  // Closes the database now; the connection then holds none. Never fails.
  void close() noexcept;

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

}  // namespace tessel
