/*
 * Turns a system failure into a file error by its family, so that different codes with one meaning
 * get one answer.
 */
#include "platform/io_error.hpp"

namespace tessel {

FileError classify_io_error(const platform::SysError& error) {
  // Without a default label, a compiler can warn when a new family is not handled.
  switch (platform::error_family(error.code)) {
    case platform::ErrorFamily::Network: return FileError::io(kNetworkUnavailableText);
    case platform::ErrorFamily::NotFound: return FileError::not_found();
    case platform::ErrorFamily::Permission: return FileError::permission_denied();
    case platform::ErrorFamily::Other: break;
  }
  return FileError::io(error.message);
}

}  // namespace tessel
