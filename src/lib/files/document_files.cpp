#include "lib/files/document_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/path_names.hpp"
#include "base/text.hpp"
#include "lib/session/workspace_config.hpp"
#include "platform/platform.hpp"
#include "platform/posix/open_with.hpp"
#include "platform/posix/user_temp.hpp"

namespace tessel {
namespace {

std::string errno_text(int code) { return platform::sys_error(code).message; }

// Writes every byte to an open descriptor; the errno of the first failure, or 0.
int write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

Status<> pdf_write_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::filesystem::path target = ensure_pdf_extension(path);
  const std::filesystem::path folder = target.parent_path();
  // A short hidden name, so that a target name near the length limit still leaves room for it.
  const std::filesystem::path temp =
      folder / (".tessel-" + platform::random_uuid_v4().substr(0, 8) + ".tmp");

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Status<>::failure(errno_text(errno));
  // A document that replaces another keeps the permissions the user gave the old one.
  struct stat old{};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) (void)::fchmod(fd, old.st_mode & 07777);

  int err = write_all(fd, bytes);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return Status<>::failure(errno_text(err));
  }
  platform::sync_parent_folder(target);
  return success<std::string>();
}

Expected<std::vector<std::uint8_t>> read_image_bytes(const std::string& path) {
  auto content = platform::read_whole_file(path);
  if (!content) return Expected<std::vector<std::uint8_t>>::failure(content.error().message);
  const std::string& s = content.value();
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

Expected<std::filesystem::path> temp_documents_folder() {
  auto base = platform::user_temp_folder();
  if (!base) return Expected<std::filesystem::path>::failure(base.error().message);
  std::filesystem::path folder = base.value() / "print";
  auto made = platform::ensure_private_folder(folder);
  if (!made) return Expected<std::filesystem::path>::failure(made.error().message);
  return folder;
}

std::string temp_document_name(const std::string& suggested_file_name) {
  static const std::string fallback = "documento.pdf";
  auto last = last_path_name(suggested_file_name);
  if (!last || !is_valid_utf8(*last)) return fallback;
  const std::string_view trimmed = trim_unicode_space(*last);
  if (trimmed.empty()) return fallback;
  const std::string with_pdf = ensure_pdf_extension(trimmed);
  auto name = last_path_name(with_pdf);
  return name ? std::string(*name) : fallback;
}

Expected<std::string> pdf_write_temp_and_open(const std::string& suggested_file_name,
                                              std::span<const std::uint8_t> bytes) {
  auto folder = temp_documents_folder();
  if (!folder) return Expected<std::string>::failure(folder.error());
  const std::filesystem::path file =
      folder.value() / (platform::random_uuid_v4() + "_" + temp_document_name(suggested_file_name));

  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return Expected<std::string>::failure(errno_text(errno));
  int err = write_all(fd, bytes);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) return Expected<std::string>::failure(errno_text(err));

  std::filesystem::path opened = file;
  if (char* real = ::realpath(file.c_str(), nullptr)) {
    opened = real;
    std::free(real);
  }

  std::vector<std::string> failures;
  auto launched = platform::launch_default_application(opened);
  if (launched) return file.string();
  failures.push_back("gio error: " + launched.error());
  auto started = platform::start_xdg_open(opened);
  if (started) return file.string();
  failures.push_back("xdg-open error: " + started.error());

  std::string joined;
  for (const auto& line : failures) {
    if (!joined.empty()) joined += " | ";
    joined += line;
  }
  return Expected<std::string>::failure("No se pudo abrir el PDF con el visor del sistema. " + joined);
}

std::filesystem::path folder_to_show(const std::string& configured_path) {
  std::error_code ec;
  std::filesystem::path folder = configured_path;
  if (!std::filesystem::is_directory(configured_path, ec)) {
    if (auto parent = parent_path_text(configured_path)) folder = *parent;
  }
  if (folder.empty()) return std::filesystem::current_path(ec);
  return std::filesystem::absolute(folder, ec);
}

Status<> show_folder(const std::filesystem::path& folder) {
  if (platform::launch_default_application(folder)) return success<std::string>();
  if (platform::start_xdg_open(folder)) return success<std::string>();
  return Status<>::failure("IO error");
}

Status<> workspace_open_current_folder(AppServices& app) {
  auto configured = read_workspace_config(app);
  if (!configured) return Status<>::failure(file_error_text(configured.error()));
  return show_folder(folder_to_show(configured.value()));
}

}  // namespace tessel
