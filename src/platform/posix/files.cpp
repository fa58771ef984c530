#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.hpp"

namespace tessel::platform {

namespace {

template <class T>
Expected<T, SysError> fail_errno(int code) {
  return Expected<T, SysError>::failure(sys_error(code));
}

Status<SysError> ok() { return Status<SysError>(Unit{}); }

// Closes a descriptor when the scope ends, whatever path leaves it.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

}  // namespace

Expected<bool, SysError> path_exists(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT || errno == ENOTDIR) return false;
  return fail_errno<bool>(errno);
}

namespace {

// Writes every byte to an open descriptor; the errno of the first failure, or 0.
int write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Creates the file, writes, flushes and closes it; the errno of the first failure, or 0.
// `before_write` may adjust the fresh descriptor (its permissions, for instance); `before_flush`
// runs once every byte is written and answers an errno, or 0.
template <class Adjust, class Finish>
int write_new_file(const std::filesystem::path& path, std::string_view bytes, unsigned mode, Adjust before_write,
                   Finish before_flush) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode)));
  if (fd.fd < 0) return errno;
  before_write(fd.fd);
  if (int err = write_all(fd.fd, bytes); err != 0) return err;
  if (int err = before_flush(fd.fd); err != 0) return err;
  if (::fsync(fd.fd) != 0) return errno;
  if (::close(fd.release()) != 0) return errno;
  return 0;
}

}  // namespace

Status<SysError> create_new_file(const std::filesystem::path& path, std::string_view bytes, unsigned mode) {
  if (int err = write_new_file(path, bytes, mode, [](int) {}, [](int) { return 0; }); err != 0)
    return fail_errno<Unit>(err);
  return ok();
}

namespace {

// Writes a whole new file beside `path` and renames it over it; `set_mode` gives the
// descriptor its permissions and answers the errno of a failure, or 0: before the first byte,
// or, with `mode_once_written`, once the last byte is written, so that a partly written file
// never carries them (an executable one, say).
template <class SetMode>
Status<SysError> replace_with_new_file(const std::filesystem::path& path, std::string_view bytes, unsigned create_mode,
                                       SetMode set_mode, bool mode_once_written = false) {
  const std::filesystem::path temp = path.parent_path() / (".tessel-" + random_uuid_v4().substr(0, 8) + ".tmp");
  int mode_err = 0;
  int err = write_new_file(
      temp, bytes, create_mode,
      [&](int fd) {
        if (!mode_once_written) mode_err = set_mode(fd);
      },
      [&](int fd) { return mode_once_written ? set_mode(fd) : 0; });
  if (err == 0) err = mode_err;
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return fail_errno<Unit>(err);
  }
  sync_parent_folder(path);
  return ok();
}

}  // namespace

Status<SysError> write_file_replacing(const std::filesystem::path& path, std::string_view bytes,
                                      unsigned new_file_mode) {
  struct stat old {};
  const bool replaces = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  return replace_with_new_file(path, bytes, new_file_mode, [&](int fd) {
    if (replaces) (void)::fchmod(fd, old.st_mode & 07777);
    return 0;
  });
}

Status<SysError> write_file_replacing_with_mode(const std::filesystem::path& path, std::string_view bytes,
                                                unsigned mode) {
  // Created for the owner only, readable and writable; the final mode (an executable's, say) is
  // set on the descriptor once every byte is written, so that a file left half written by a
  // killed process can never be run.
  return replace_with_new_file(
      path, bytes, 0600, [&](int fd) { return ::fchmod(fd, static_cast<mode_t>(mode)) == 0 ? 0 : errno; }, true);
}

Status<SysError> hard_link(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return fail_errno<Unit>(errno);
  return ok();
}

Expected<bool, SysError> move_to_unused_name(const std::filesystem::path& from, const std::filesystem::path& to) {
  // link() fails when the name is taken, so no other file is ever replaced.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  if (!links_unsupported(errno)) return fail_errno<bool>(errno);
  // No hard links on this file system: test the name, then rename.
  auto exists = path_exists(to);
  if (!exists) return Expected<bool, SysError>::failure(exists.error());
  if (exists.value()) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) return fail_errno<bool>(errno);
  return true;
}

std::optional<std::filesystem::path> resolved_path(const std::filesystem::path& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::filesystem::path out(real);
  std::free(real);
  return out;
}

Expected<std::filesystem::path, SysError> link_target(const std::filesystem::path& path) {
  // As many links as the system itself follows before it gives up (SYMLOOP_MAX on Linux).
  constexpr int kMaxLinks = 40;
  std::filesystem::path current = path;
  for (int followed = 0; followed <= kMaxLinks; ++followed) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) {
      if (errno == ENOENT) return current;
      return fail_errno<std::filesystem::path>(errno);
    }
    if (!S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) return fail_errno<std::filesystem::path>(errno);
    // A link that changed while it was read is read again.
    if (static_cast<std::size_t>(n) >= target.size()) continue;
    target.resize(static_cast<std::size_t>(n));
    const std::filesystem::path next(target);
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return fail_errno<std::filesystem::path>(ELOOP);
}

Status<SysError> check_file_writable(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return ok();
    return fail_errno<Unit>(errno);
  }
  if (!S_ISREG(st.st_mode)) return Status<SysError>::failure(not_regular_file_error());
  Fd fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.fd < 0) return fail_errno<Unit>(errno);
  return ok();
}

SysError not_regular_file_error() { return SysError{EINVAL, "No es un archivo regular"}; }

namespace {

// Opens a regular file for reading without ever waiting on it: a named pipe without a writer
// would otherwise block the open, and a device would be read without end.
Expected<int, SysError> open_regular_file(const std::filesystem::path& path, off_t* size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail_errno<int>(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail_errno<int>(err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) return fail_errno<int>(EISDIR);
    return Expected<int, SysError>::failure(not_regular_file_error());
  }
  *size = st.st_size;
  return fd;
}

// Reads up to `limit` bytes from an open descriptor.
Expected<std::string, SysError> read_up_to(int fd, std::size_t limit, off_t size_hint) {
  std::string out;
  if (size_hint > 0) out.reserve(std::min(limit, static_cast<std::size_t>(size_hint)));
  char buf[65536];
  while (out.size() < limit) {
    std::size_t want = std::min(sizeof buf, limit - out.size());
    ssize_t n = ::read(fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail_errno<std::string>(errno);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

}  // namespace

Expected<std::string, SysError> read_file_prefix(const std::filesystem::path& path, std::size_t limit) {
  off_t size = 0;
  auto opened = open_regular_file(path, &size);
  if (!opened) return Expected<std::string, SysError>::failure(opened.error());
  Fd fd(opened.value());
  return read_up_to(fd.fd, limit, size);
}

Expected<std::string, SysError> read_whole_file(const std::filesystem::path& path, std::size_t max_bytes) {
  off_t size = 0;
  auto opened = open_regular_file(path, &size);
  if (!opened) return Expected<std::string, SysError>::failure(opened.error());
  Fd fd(opened.value());
  if (static_cast<std::uintmax_t>(size) > max_bytes) return fail_errno<std::string>(EFBIG);
  // A file that grows while it is read still stops just past the limit.
  const std::size_t limit = max_bytes == static_cast<std::size_t>(-1) ? max_bytes : max_bytes + 1;
  auto read = read_up_to(fd.fd, limit, size);
  if (read && read.value().size() > max_bytes) return fail_errno<std::string>(EFBIG);
  return read;
}

Expected<std::string, SysError> read_file_or_pipe(const std::filesystem::path& path, std::size_t max_bytes) {
  struct stat st {};
  // Checked before the open, which would wait for a pipe's writer and could start a device.
  if (::stat(path.c_str(), &st) != 0) return fail_errno<std::string>(errno);
  if (S_ISDIR(st.st_mode)) return fail_errno<std::string>(EISDIR);
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
    return Expected<std::string, SysError>::failure(not_regular_file_error());
  const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (opened < 0) return fail_errno<std::string>(errno);
  Fd fd(opened);
  if (::fstat(fd.fd, &st) != 0) return fail_errno<std::string>(errno);
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
    return Expected<std::string, SysError>::failure(not_regular_file_error());
  auto read = read_up_to(fd.fd, max_bytes + 1, S_ISREG(st.st_mode) ? st.st_size : 0);
  if (read && read.value().size() > max_bytes) return fail_errno<std::string>(EFBIG);
  return read;
}

Status<SysError> rename_path(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return fail_errno<Unit>(errno);
  return ok();
}

bool links_unsupported(int code) {
  return code == EPERM || code == ENOTSUP || code == EOPNOTSUPP || code == ENOSYS || code == EMLINK || code == EXDEV;
}

Expected<FileStatus, SysError> file_status(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail_errno<FileStatus>(errno);
  FileStatus out;
  out.regular = S_ISREG(st.st_mode);
  out.folder = S_ISDIR(st.st_mode);
  out.size = static_cast<std::uintmax_t>(st.st_size);
  out.device = static_cast<std::uint64_t>(st.st_dev);
  out.inode = static_cast<std::uint64_t>(st.st_ino);
  auto time_point = [](const timespec& t) {
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
  };
  out.modified = time_point(st.st_mtim);
  out.changed = time_point(st.st_ctim);
  return out;
}

Status<SysError> remove_file(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) return fail_errno<Unit>(errno);
  return ok();
}

Status<SysError> create_folders(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) return Status<SysError>::failure(sys_error(ec));
  return ok();
}

Expected<std::vector<std::string>, SysError> folder_entry_names(const std::filesystem::path& folder) {
  using Result = Expected<std::vector<std::string>, SysError>;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return Result::failure(sys_error(errno));
  std::vector<std::string> names;
  int err = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      err = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  if (err != 0) return Result::failure(sys_error(err));
  return names;
}

Expected<std::filesystem::path, SysError> absolute_path(const std::filesystem::path& path) {
  using Result = Expected<std::filesystem::path, SysError>;
  std::error_code ec;
  auto absolute = path.empty() ? std::filesystem::current_path(ec) : std::filesystem::absolute(path, ec);
  if (ec) return Result::failure(sys_error(ec));
  return absolute;
}

void sync_parent_folder(const std::filesystem::path& path) {
  auto parent = path.parent_path();
  if (parent.empty()) return;
  Fd fd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.fd < 0) return;
  (void)::fsync(fd.fd);
}

std::string random_uuid_v4() {
  unsigned char b[16];
  std::size_t got = 0;
  while (got < sizeof b) {
    ssize_t n = getrandom(b + got, sizeof b - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // getrandom only fails before the kernel's pool is ready; /dev/urandom then serves.
      if (FILE* f = std::fopen("/dev/urandom", "rb")) {
        got += std::fread(b + got, 1, sizeof b - got, f);
        std::fclose(f);
      }
      if (got < sizeof b) std::abort();
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(hex[b[i] >> 4]);
    out.push_back(hex[b[i] & 0x0F]);
  }
  return out;
}

}  // namespace tessel::platform
