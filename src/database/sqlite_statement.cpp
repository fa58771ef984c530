/*
 * Wraps one prepared SQLite statement and turns result codes into StoreError values. A statement
 * is prepared, its parameters are bound, step moves from row to row, the column readers look at
 * the current row, and reset makes it ready for new parameters. Parameter indexes count from 1,
 * column indexes from 0. The statement is owned and finalised here; the database handle is
 * borrowed and serves for error messages.
 */
#include "database/sqlite_statement.hpp"

#include <sqlite3.h>

#include <utility>

#include "base/text.hpp"

namespace tessel {

namespace {

// SQLite has five storage classes, so the default case stands for SQLITE_BLOB.
const char* kind_name(int type) {
  switch (type) {
    case SQLITE_NULL: return "Null";
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    default: return "Blob";
  }
}

}  // namespace

Statement::~Statement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

// The source is left with a null statement, so its destructor finalises nothing.
Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), db_(std::exchange(other.db_, nullptr)) {}

// The statement held so far is finalised before the new one is taken; the self-check keeps an
// object from finalising the statement it is about to keep.
Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

// The length is passed along, so `sql` need not end in a NUL. Only the first statement in the text
// is compiled.
Expected<Statement, StoreError> Statement::prepare(Connection& connection, std::string_view sql) {
  using Result = Expected<Statement, StoreError>;
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) return Result::failure(connection.last_error());
  // Text holding only blanks or comments compiles with SQLITE_OK but yields no statement.
  if (!stmt) return Result::failure(StoreError::database("empty statement", SQLITE_MISUSE));
  // Stores the raw handle, not the Connection object, so that object may be moved while the
  // statement lives.
  return Statement(stmt, connection.handle());
}

// The message is the connection's latest, so this must run directly after the bind call, before
// another call on the same connection replaces it.
Status<StoreError> Statement::check_bind(int rc) const {
  if (rc == SQLITE_OK) return success<StoreError>();
  return Status<StoreError>::failure(StoreError::database(sqlite3_errmsg(db_), rc));
}

Status<StoreError> Statement::bind_text(int index, std::string_view value) {
  // SQLITE_TRANSIENT: SQLite copies the text, so the caller's buffer need not outlive the step.
  return check_bind(sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

// SQLITE_STATIC makes SQLite keep just the pointer: the buffer must stay alive and unchanged until
// the parameter is bound anew or reset clears it.
Status<StoreError> Statement::bind_borrowed_text(int index, std::string_view value) {
  return check_bind(sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8));
}

// Only an absent value becomes NULL; an empty string is bound as empty text.
Status<StoreError> Statement::bind_optional_text(int index, const std::optional<std::string>& value) {
  return value ? bind_text(index, *value) : bind_null(index);
}

Status<StoreError> Statement::bind_int64(int index, std::int64_t value) {
  return check_bind(sqlite3_bind_int64(stmt_, index, value));
}

Status<StoreError> Statement::bind_double(int index, double value) {
  return check_bind(sqlite3_bind_double(stmt_, index, value));
}

Status<StoreError> Statement::bind_null(int index) { return check_bind(sqlite3_bind_null(stmt_, index)); }

// True means a row is ready to read, false that the statement has finished.
Expected<bool, StoreError> Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return Expected<bool, StoreError>::failure(StoreError::database(sqlite3_errmsg(db_), sqlite3_extended_errcode(db_)));
}

// sqlite3_reset alone would keep the bindings, and with them pointers to borrowed text. After this
// every parameter is NULL and must be bound again. Its return code only repeats the error of the
// last step, which step has already reported.
void Statement::reset() noexcept {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

// The match is exact, including case, and the first of several equal names wins.
Expected<int, StoreError> Statement::column_index(std::string_view name) const {
  const int count = sqlite3_column_count(stmt_);
  for (int i = 0; i < count; ++i) {
    const char* column = sqlite3_column_name(stmt_, i);
    if (column && name == column) return i;
  }
  return Expected<int, StoreError>::failure(StoreError::database("Invalid column name: " + std::string(name)));
}

// Describes the current row's value, so it must be called before the next step. A 7 in column `id`
// gives "Invalid column type Integer at index: 0, name: id".
StoreError Statement::column_type_error(int index) const {
  const char* name = sqlite3_column_name(stmt_, index);
  return StoreError::database(std::string("Invalid column type ") + kind_name(sqlite3_column_type(stmt_, index)) +
                              " at index: " + std::to_string(index) + ", name: " + (name ? name : ""));
}

StoreError Statement::column_utf8_error(int index) const {
  const char* name = sqlite3_column_name(stmt_, index);
  return StoreError::database("Invalid UTF-8 text at index: " + std::to_string(index) +
                              ", name: " + (name ? name : ""));
}

// For text and blobs the view points into SQLite's own memory and is valid only until the next
// step, reset or finalise; copy what must last longer.
Statement::Value Statement::column(int index) const {
  Value value;
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_NULL: break;
    case SQLITE_INTEGER:
      value.kind = Value::Kind::Integer;
      value.integer = sqlite3_column_int64(stmt_, index);
      break;
    case SQLITE_FLOAT:
      value.kind = Value::Kind::Real;
      value.real = sqlite3_column_double(stmt_, index);
      break;
    default: {
      const bool text = sqlite3_column_type(stmt_, index) == SQLITE_TEXT;
      value.kind = text ? Value::Kind::Text : Value::Kind::Blob;
      // The pointer is fetched before the byte count, the order SQLite asks for, since fetching
      // text may convert it and change its length. An empty blob comes back as a null pointer,
      // replaced below by "".
      const void* bytes =
          text ? static_cast<const void*>(sqlite3_column_text(stmt_, index)) : sqlite3_column_blob(stmt_, index);
      value.text = std::string_view(bytes ? static_cast<const char*>(bytes) : "",
                                    static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
      break;
    }
  }
  return value;
}

// Nothing is converted: a stored integer 7 is an error, not "7". The text is copied, so the result
// outlives the row.
Expected<std::optional<std::string>, StoreError> Statement::column_text(int index) const {
  using Result = Expected<std::optional<std::string>, StoreError>;
  const Value value = column(index);
  if (value.kind == Value::Kind::Null) return std::optional<std::string>();
  if (value.kind != Value::Kind::Text) return Result::failure(column_type_error(index));
  if (!is_valid_utf8(value.text)) return Result::failure(column_utf8_error(index));
  return std::optional<std::string>(std::in_place, value.text);
}

// A real is refused, not cut short: 2.5 fails and does not become 2.
Expected<std::optional<std::int64_t>, StoreError> Statement::column_int64(int index) const {
  using Result = Expected<std::optional<std::int64_t>, StoreError>;
  const int type = sqlite3_column_type(stmt_, index);
  if (type == SQLITE_NULL) return std::optional<std::int64_t>();
  if (type != SQLITE_INTEGER) return Result::failure(column_type_error(index));
  return std::optional<std::int64_t>(sqlite3_column_int64(stmt_, index));
}

// Integers are accepted as well, so a stored 21 reads as 21.0; text and blobs are refused.
Expected<std::optional<double>, StoreError> Statement::column_double(int index) const {
  using Result = Expected<std::optional<double>, StoreError>;
  const int type = sqlite3_column_type(stmt_, index);
  if (type == SQLITE_NULL) return std::optional<double>();
  if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return Result::failure(column_type_error(index));
  return std::optional<double>(sqlite3_column_double(stmt_, index));
}

}  // namespace tessel
