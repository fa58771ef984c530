#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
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

namespace {

// $XDG_RUNTIME_DIR when it names a folder of this user's that nobody else may enter.
std::optional<std::filesystem::path> private_runtime_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] != '/') return std::nullopt;
  struct stat st {};
  if (::lstat(runtime, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 07777) != 0700)
    return std::nullopt;
  return std::filesystem::path(runtime);
}

}  // namespace

Expected<std::filesystem::path, SysError> create_run_folder(std::string_view prefix) {
  const std::filesystem::path base = private_runtime_folder().value_or(system_temp_folder());
  std::string name = (base / std::string(prefix)).string() + "XXXXXX";
  // mkdtemp makes a folder of a name nobody has yet, mode 0700, owned by us.
  if (::mkdtemp(name.data()) == nullptr) return Expected<std::filesystem::path, SysError>::failure(sys_error(errno));
  return std::filesystem::path(name);
}

Status<SysError> remove_folder_tree(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  if (ec) return Status<SysError>::failure(sys_error(ec));
  return Status<SysError>(Unit{});
}

Expected<bool, SysError> programs_may_run_from(const std::filesystem::path& path) {
  struct statvfs fs {};
  if (::statvfs(path.c_str(), &fs) != 0) return Expected<bool, SysError>::failure(sys_error(errno));
  return (fs.f_flag & ST_NOEXEC) == 0;
}

}  // namespace tessel::platform
