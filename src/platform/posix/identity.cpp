/*
 * Answers questions about the running process and its surroundings: user, host, data folder, own
 * executable, other processes and write access. The environment is asked first for the data
 * folder; the password database serves as its last resort and as the only source of the user name.
 */
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/platform.hpp"

namespace tessel::platform {

namespace {

// The entry's strings point into `buffer`, so the caller must keep it alive and unchanged while
// using them. An unknown user can return 0 with `found` null, hence both tests.
std::optional<passwd> own_passwd_entry(std::vector<char>& buffer) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no suggested size.
  buffer.assign(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  return entry;
}

}  // namespace

Expected<std::filesystem::path, SysError> user_data_base() {
  // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg);
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return std::filesystem::path(home) / ".local" / "share";
  }
  std::vector<char> buffer;
  if (auto entry = own_passwd_entry(buffer); entry && entry->pw_dir && entry->pw_dir[0] == '/') {
    return std::filesystem::path(entry->pw_dir) / ".local" / "share";
  }
  return Expected<std::filesystem::path, SysError>::failure(
      SysError{ENOENT, "no se pudo resolver la carpeta de datos del usuario"});
}

std::optional<std::string> user_name() {
  std::vector<char> buffer;
  auto entry = own_passwd_entry(buffer);
  if (!entry || entry->pw_name == nullptr || entry->pw_name[0] == '\0') return std::nullopt;
  return std::string(entry->pw_name);
}

std::optional<std::string> host_name() {
  char buf[HOST_NAME_MAX + 2] = {};
  // The last byte is withheld and stays zero, so even a truncated name is terminated.
  if (gethostname(buf, sizeof buf - 1) != 0) return std::nullopt;
  std::string name(buf);
  // Keeps the first label: "desk.example.org" becomes "desk", and ".example" becomes empty, thus
  // nullopt.
  if (auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  if (name.empty()) return std::nullopt;
  return name;
}

std::uint32_t process_id() { return static_cast<std::uint32_t>(getpid()); }

bool process_alive(std::uint32_t pid) {
  // 0 and values beyond pid_t would address process groups or nothing at all.
  if (pid == 0 || pid > static_cast<std::uint32_t>(INT_MAX)) return false;
  // Signal 0 delivers nothing and only tests the target. EPERM still proves that the process
  // exists, and a zombie counts as alive.
  if (kill(static_cast<pid_t>(pid), 0) == 0) return true;
  return errno == EPERM;
}

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

Expected<std::filesystem::path, SysError> running_program_path() {
  std::error_code ec;
  // Once the executable is unlinked, Linux appends " (deleted)" to this text, so the result may
  // name no existing file.
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return Expected<std::filesystem::path, SysError>::failure(sys_error(ec));
  return self;
}

Expected<FileStatus, SysError> running_program_status() {
  // Through the process's own link the kernel answers the file it runs, even once that name
  // holds another file or none.
  return file_status("/proc/self/exe");
}

Expected<bool, SysError> may_write(const std::filesystem::path& path) {
  // AT_EACCESS tests the effective user and group, where plain access() would use the real ones.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return true;
  // These codes mean a clear no; others, such as ENOENT for a missing path, are reported as
  // failures.
  if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY) return false;
  return Expected<bool, SysError>::failure(sys_error(errno));
}

}  // namespace tessel::platform
