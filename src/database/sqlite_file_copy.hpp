#pragma once

// Whole-file operations on a SQLite data file through SQLite itself, so that what is copied
// is exactly what was committed, write-ahead log included.

#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace tessel {

// Moves the write-ahead log into the main file and empties it. Failure: SQLite's message.
Status<> checkpoint_database_file(const std::filesystem::path& data_path);

struct CopyFailure {
  bool reading = true;  // false when the destination could not be written
  std::string message;
};

// Copies every committed page of the database at `source` into a new database file at
// `destination` with SQLite's online backup, and makes the destination durable.
Status<CopyFailure> copy_database_file(const std::filesystem::path& source, const std::filesystem::path& destination);

// "ok", or the first problem PRAGMA quick_check finds; a file SQLite cannot open reports that.
Status<> quick_check_database_file(const std::filesystem::path& path);

}  // namespace tessel
