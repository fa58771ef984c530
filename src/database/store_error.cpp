#include "database/store_error.hpp"

#include <sqlite3.h>

#include "platform/io_error.hpp"
#include "platform/platform.hpp"

namespace tessel {

FileError file_error_from_store(const StoreError& error) {
  // A file the user may read but not write is a matter of permissions, not damage.
  if (error.kind == StoreError::Kind::Database && (error.code & 0xff) == SQLITE_READONLY) {
    return FileError::permission_denied();
  }
  if (error.kind == StoreError::Kind::Database) return FileError::corrupt(error.text);
  return classify_io_error(platform::sys_error(error.io));
}

FileError file_error_from_sqlite(const StoreError& error) { return FileError::io(error.text); }

}  // namespace tessel
