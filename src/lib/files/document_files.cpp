/*
 * Writes PDF documents, reads images, and opens files or folders with the desktop's own
 * applications. A document goes either to the path the user named, by replacement, or to a new
 * file in a private temporary folder, which is then opened. Opening tries the default application
 * first and xdg-open second, for documents and folders alike. Failures come back as texts ready to
 * be shown, so callers pass them on unchanged.
 */
#include "lib/files/document_files.hpp"

#include <cerrno>

#include "base/path_names.hpp"
#include "base/text.hpp"
#include "lib/session/workspace_config.hpp"
#include "platform/platform.hpp"

namespace tessel {
namespace {

// A view over the same bytes, without a copy; it is valid only as long as the span's owner keeps
// them.
std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

Status<> write_pdf_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  // The file the user named: behind a symbolic link, the file it points at, and the link stays.
  auto target = platform::link_target(ensure_pdf_extension(path));
  // Stops before anything is written when the link cannot be followed.
  if (!target) return Status<>::failure(target.error().message);
  // The new document replaces the old one by a rename, which the folder alone allows: a file
  // the user may not write (read-only, or another user's) must be refused before that.
  if (auto writable = platform::check_file_writable(target.value()); !writable)
    return Status<>::failure(writable.error().message);
  // A document that replaces another keeps the permissions the user gave the old one.
  auto written = platform::write_file_replacing(target.value(), as_text(bytes), 0666);
  if (!written) return Status<>::failure(written.error().message);
  return success<std::string>();
}

Expected<std::vector<std::uint8_t>> read_image_file(const std::string& path) {
  // Far above any real logo; the bytes cross the bridge as a JSON array of numbers.
  constexpr std::size_t kMaxImageBytes = std::size_t{20} << 20;
  // The limit is 20 << 20, or 20,971,520 bytes, and it is given to the reader so that a larger
  // file is refused there.
  auto content = platform::read_whole_file(path, kMaxImageBytes);
  // Tested before the general failure so that an oversized image gets its own message instead of
  // the system's.
  if (!content && content.error().code == EFBIG) {
    return Expected<std::vector<std::uint8_t>>::failure("La imagen es demasiado grande (más de 20 MB)");
  }
  if (!content) return Expected<std::vector<std::uint8_t>>::failure(content.error().message);
  const std::string& s = content.value();
  // Each char is converted to its unsigned value, so a byte held as -1 becomes 255 in the vector.
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

// The folder is ensured on every call, so it may have been removed between two documents.
Expected<std::filesystem::path> temp_documents_folder() {
  auto base = platform::user_temp_folder();
  if (!base) return Expected<std::filesystem::path>::failure(base.error().message);
  std::filesystem::path folder = base.value() / "print";
  auto made = platform::ensure_private_folder(folder);
  if (!made) return Expected<std::filesystem::path>::failure(made.error().message);
  return folder;
}

// Reduces a suggestion to a single file name, so it cannot lead out of the temporary folder.
// "docs/factura" gives "factura" and then, with the extension, "factura.pdf". A suggestion with no
// last name, with invalid UTF-8 or with only blanks gives the fallback.
std::string temp_document_name(const std::string& suggested_file_name) {
  static const std::string fallback = "documento.pdf";
  auto last = last_path_name(suggested_file_name);
  if (!last || !is_valid_utf8(*last)) return fallback;
  const std::string_view trimmed = trim_unicode_space(*last);
  if (trimmed.empty()) return fallback;
  const std::string with_pdf = ensure_pdf_extension(trimmed);
  // Taken once more after trimming and adding the extension, so what is returned is still one path
  // name.
  auto name = last_path_name(with_pdf);
  return name ? std::string(*name) : fallback;
}

Expected<std::string> write_and_open_temp_pdf(const std::string& suggested_file_name,
                                              std::span<const std::uint8_t> bytes) {
  auto folder = temp_documents_folder();
  if (!folder) return Expected<std::string>::failure(folder.error());
  // The random prefix keeps two documents with the same suggested name apart, so the second does
  // not collide with a file still open in a viewer.
  const std::filesystem::path file =
      folder.value() / (platform::random_uuid_v4() + "_" + temp_document_name(suggested_file_name));

  // Mode 0600 lets only the owner read and write the document.
  auto written = platform::create_new_file(file, as_text(bytes), 0600);
  if (!written) return Expected<std::string>::failure(written.error().message);

  // The viewer gets the resolved path, or the plain one if resolving fails; the caller is always
  // given the plain one.
  const std::filesystem::path opened = platform::resolved_path(file).value_or(file);

  std::vector<std::string> failures;
  auto launched = platform::launch_default_application(opened);
  if (launched) return file.string();
  failures.push_back("gio error: " + launched.error());
  auto started = platform::start_xdg_open(opened);
  if (started) return file.string();
  failures.push_back("xdg-open error: " + started.error());

  // Reports both attempts, as in "gio error: A | xdg-open error: B", since either may hold the
  // real reason.
  std::string joined;
  for (const auto& line : failures) {
    if (!joined.empty()) joined += " | ";
    joined += line;
  }
  return Expected<std::string>::failure("No se pudo abrir el PDF con el visor del sistema. " + joined);
}

// A configured path that is itself a folder is shown as it stands; otherwise its parent is taken,
// so "/a/x.tessel" gives "/a" even when the file is gone. If no absolute path can be made, the
// result is empty.
std::filesystem::path folder_to_show(const std::string& configured_path) {
  std::filesystem::path folder = configured_path;
  auto status = platform::file_status(folder);
  if (!status || !status.value().folder) {
    if (auto parent = parent_path_text(configured_path)) folder = *parent;
  }
  auto absolute = platform::absolute_path(folder);
  return absolute ? absolute.value() : std::filesystem::path();
}

// The second launcher runs only if the first fails, so the folder is not opened twice.
Status<> show_folder(const std::filesystem::path& folder) {
  if (platform::launch_default_application(folder)) return success<std::string>();
  if (platform::start_xdg_open(folder)) return success<std::string>();
  return Status<>::failure("IO error");
}

// Reads config.json afresh, so the folder shown follows the path configured now.
Status<> show_data_file_folder(AppServices& app) {
  auto configured = read_workspace_config(app);
  if (!configured) return Status<>::failure(file_error_text(configured.error()));
  return show_folder(folder_to_show(configured.value()));
}

}  // namespace tessel
