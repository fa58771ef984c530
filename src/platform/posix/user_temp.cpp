#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/platform.hpp"

namespace tessel::platform {

std::filesystem::path system_temp_folder() {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : folder;
}

Status<SysError> ensure_private_folder(const std::filesystem::path& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return Status<SysError>(Unit{});
  if (errno != EEXIST) return Status<SysError>::failure(sys_error(errno));
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return Status<SysError>::failure(sys_error(errno));
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return Status<SysError>::failure(sys_error(EACCES));
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return Status<SysError>::failure(sys_error(errno));
  return Status<SysError>(Unit{});
}

Expected<std::filesystem::path, SysError> user_temp_folder() {
  std::filesystem::path folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (runtime != nullptr && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == ::getuid()) {
    folder = std::filesystem::path(runtime) / "tessel";
  } else {
    folder = system_temp_folder() / ("tessel-" + std::to_string(::getuid()));
  }
  auto made = ensure_private_folder(folder);
  if (!made) return Expected<std::filesystem::path, SysError>::failure(made.error());
  return folder;
}

}  // namespace tessel::platform
