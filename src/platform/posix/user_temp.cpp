#include <fcntl.h>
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

// Whether no other user can rename or replace what this user makes in `folder`: the folder is
// sticky (only an entry's owner may move it), or it is this user's and nobody else may write it.
bool entries_stay_ours_in(const std::filesystem::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if ((st.st_mode & S_ISVTX) != 0) return true;
  return st.st_uid == ::getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// $XDG_CACHE_HOME, else $HOME/.cache, else the password database's home + /.cache; made when missing.
std::optional<std::filesystem::path> user_cache_folder() {
  std::filesystem::path folder;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/') {
    folder = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    folder = std::filesystem::path(home) / ".cache";
  } else {
    auto data = user_data_base();  // <home>/.local/share
    if (!data) return std::nullopt;
    folder = data.value().parent_path().parent_path() / ".cache";
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return std::nullopt;
  return folder;
}

}  // namespace

Expected<std::filesystem::path, SysError> create_run_folder(std::string_view prefix) {
  using Result = Expected<std::filesystem::path, SysError>;
  std::filesystem::path base;
  if (auto runtime = private_runtime_folder()) {
    base = *runtime;
  } else if (std::filesystem::path temp = system_temp_folder(); entries_stay_ours_in(temp)) {
    base = temp;
  } else if (auto cache = user_cache_folder(); cache && entries_stay_ours_in(*cache)) {
    base = *cache;
  } else {
    return Result::failure(SysError{EACCES, "no folder where nobody else can replace this program's files"});
  }
  std::string name = (base / std::string(prefix)).string() + "XXXXXX";
  // mkdtemp makes a folder of a name nobody has yet, mode 0700, owned by us.
  if (::mkdtemp(name.data()) == nullptr) return Result::failure(sys_error(errno));
  // What stands at that name now must still be the folder we made.
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 07777) != 0700)
    return Result::failure(SysError{EACCES, "the folder " + name + " is not this user's private folder"});
  return std::filesystem::path(name);
}

Status<SysError> create_file_in_run_folder(const std::filesystem::path& folder, std::string_view name,
                                           std::string_view bytes, unsigned mode) {
  using S = Status<SysError>;
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..")
    return S::failure(sys_error(EINVAL));
  // The folder is opened as itself, never through a link, and checked on that descriptor, so
  // what is checked is what the file goes into.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return S::failure(sys_error(errno));
  struct stat st {};
  if (::fstat(dir, &st) != 0 || st.st_uid != ::getuid() || (st.st_mode & 07777) != 0700) {
    ::close(dir);
    return S::failure(SysError{EACCES, "the folder " + folder.string() + " is not this user's private folder"});
  }
  const std::string file_name(name);
  int fd = ::openat(dir, file_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    static_cast<mode_t>(mode));
  int err = fd < 0 ? errno : 0;
  for (std::size_t done = 0; err == 0 && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) err = errno;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (fd >= 0 && ::close(fd) != 0 && err == 0) err = errno;
  ::close(dir);
  if (err != 0) return S::failure(sys_error(err));
  return S(Unit{});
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
