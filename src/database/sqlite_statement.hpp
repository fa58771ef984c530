#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "database/sqlite_connection.hpp"
#include "database/store_error.hpp"

struct sqlite3_stmt;

namespace tessel {

// One prepared statement, finalised when dropped; movable, not copyable. Parameters are
// numbered from 1, columns from 0. The statement must not outlive its connection.
class Statement {
 public:
  Statement() = default;
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Prepares one statement of fixed text.
  static Expected<Statement, StoreError> prepare(Connection& connection, std::string_view sql);

  Status<StoreError> bind_text(int index, std::string_view value);
  Status<StoreError> bind_optional_text(int index, const std::optional<std::string>& value);
  Status<StoreError> bind_int64(int index, std::int64_t value);
  Status<StoreError> bind_double(int index, double value);
  Status<StoreError> bind_null(int index);
  // Binds text without copying it: the caller keeps it alive and unchanged until the
  // statement has been stepped and reset.
  Status<StoreError> bind_borrowed_text(int index, std::string_view value);

  // Runs the statement to its next row: true when a row is ready, false when it is done.
  Expected<bool, StoreError> step();
  // Makes the statement ready to run again with new parameters.
  void reset() noexcept;

  // The position of the result column with this exact name ("Invalid column name: {}").
  Expected<int, StoreError> column_index(std::string_view name) const;

  // A value of the current row as SQLite holds it. `text` (Text and Blob) stays valid
  // until the next step, reset or read of the same column in another form.
  struct Value {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    std::string_view text;
    std::int64_t integer = 0;
    double real = 0;
  };
  Value column(int index) const;

  // Reading the current row. NULL gives nullopt; a value of another kind fails with
  // "Invalid column type {} at index: {}, name: {}" (Null, Integer, Real, Text, Blob).
  // Text must be valid UTF-8. An integer is accepted where a double is read.
  Expected<std::optional<std::string>, StoreError> column_text(int index) const;
  Expected<std::optional<std::int64_t>, StoreError> column_int64(int index) const;
  Expected<std::optional<double>, StoreError> column_double(int index) const;
  // The column-type error for the current value of a column (a NULL where a value is needed).
  StoreError column_type_error(int index) const;
  // The error for a text column whose value is not valid UTF-8.
  StoreError column_utf8_error(int index) const;

 private:
  Statement(sqlite3_stmt* stmt, sqlite3* db) : stmt_(stmt), db_(db) {}
  Status<StoreError> check_bind(int rc) const;
  sqlite3_stmt* stmt_ = nullptr;
  sqlite3* db_ = nullptr;
};

}  // namespace tessel
