#include <cerrno>
#include <cstring>

#include "platform/platform.hpp"

namespace tessel::platform {

SysError sys_error(int code) {
  char buf[256];
  // GNU strerror_r may return a static string instead of filling buf.
  const char* text = strerror_r(code, buf, sizeof buf);
  return SysError{code, std::string(text) + " (os error " + std::to_string(code) + ")"};
}

SysError sys_error(const std::error_code& ec) {
  if (ec.category() == std::generic_category() || ec.category() == std::system_category()) {
    return sys_error(ec.value());
  }
  return SysError{ec.value(), ec.message()};
}

ErrorFamily error_family(int code) {
  switch (code) {
    // A share that went away shows up as any of these, depending on the file system.
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ECONNABORTED:
    case ECONNRESET:
    case ECONNREFUSED:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ETIMEDOUT:
    case ENOTCONN:
    case ESTALE:
    case ECOMM:
    case EREMOTEIO:
    case ENOLINK:
    case EREMCHG:
    case ENONET: return ErrorFamily::Network;
    case ENOENT:
    case ENOTDIR: return ErrorFamily::NotFound;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorFamily::Permission;
    default: return ErrorFamily::Other;
  }
}

}  // namespace tessel::platform
