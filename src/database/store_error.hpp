#pragma once

#include <string>
#include <system_error>

#include "base/file_error.hpp"

namespace tessel {

// The error of the data-file store: a failing SQLite step (or a check of the statement
// layer), or an operating-system failure while preparing the data file's folder.
struct StoreError {
  enum class Kind { Database, Io };

  Kind kind = Kind::Database;
  std::string text;    // Database: SQLite's message for the failing call, or the layer's own
  int code = 0;        // Database: SQLite's extended result code; 0 for the layer's own checks
  std::error_code io;  // Io: the operating-system error

  static StoreError database(std::string text, int code = 0) { return {Kind::Database, std::move(text), code, {}}; }
  static StoreError io_error(std::error_code error) { return {Kind::Io, error.message(), 0, error}; }
};

// For the store's own operations (open, schema, table reads, inserts): a database failure
// becomes Corrupt with its text, an operating-system failure is classified.
FileError file_error_from_store(const StoreError& error);

// For the steps of a save's own transaction (begin, version, deletes, commit): Io with
// the error's text.
FileError file_error_from_sqlite(const StoreError& error);

}  // namespace tessel
