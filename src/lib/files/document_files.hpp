#pragma once

// Files that are not the workspace's own: printed documents written where the user chose or
// opened in the desktop's viewer, and images read for the interface.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "lib/session/services.hpp"

namespace tessel {

// Writes the document to `path` with the pdf extension ensured; a symbolic link there writes
// the file it points at. The bytes go to a temporary file beside the target, which is then
// renamed over it: a failed write leaves any existing document as it was. A file the user may
// not write is refused untouched. Failure: the system's description of the error.
Status<> write_pdf_file(const std::string& path, std::span<const std::uint8_t> bytes);

// Writes the document under a fresh name in the user's private folder of temporary documents
// and hands it to the desktop's default viewer. Answers the written path.
Expected<std::string> write_and_open_temp_pdf(const std::string& suggested_file_name,
                                              std::span<const std::uint8_t> bytes);

// The whole file, unchanged path.
Expected<std::vector<std::uint8_t>> read_image_file(const std::string& path);

// The folder where temporary documents are written (created when missing).
Expected<std::filesystem::path> temp_documents_folder();

// The file name a temporary document gets after its unique prefix: the suggested name's last
// component, trimmed, with the pdf extension; "documento.pdf" when nothing usable remains.
std::string temp_document_name(const std::string& suggested_file_name);

// The folder that shows a configured data path: the path itself when it is a folder, else
// the folder that holds it; the empty text stands for the current folder.
std::filesystem::path folder_to_show(const std::string& configured_path);

// Shows a folder in the desktop's file manager. Failure answers "IO error".
Status<> show_folder(const std::filesystem::path& folder);

// Shows the folder of the configured data file. Failure: the display text of the
// configuration's error, or "IO error".
Status<> show_data_file_folder(AppServices& app);

}  // namespace tessel
