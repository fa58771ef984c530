#include "database/store_error.hpp"

#include <cerrno>

namespace tessel {

FileError file_error_from_store(const StoreError& error) {
  if (error.kind == StoreError::Kind::Database) return FileError::corrupt(error.text);
  // Folder creation: a missing path or a refused permission are told apart from other
  // failures, which keep the system's description.
  if (error.io == std::errc::no_such_file_or_directory) return FileError::not_found();
  if (error.io == std::errc::permission_denied || error.io == std::errc::operation_not_permitted) {
    return FileError::permission_denied();
  }
  return FileError::io(error.io.message() + " (os error " + std::to_string(error.io.value()) + ")");
}

FileError file_error_from_sqlite(const StoreError& error) { return FileError::io(error.text); }

}  // namespace tessel
