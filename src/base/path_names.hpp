#pragma once

// Splitting path texts the way the rest of the program expects: a trailing separator or a "."
// component does not hide the last name ("Informes/" names "Informes"), while "..", a root or
// an empty text have no last name at all.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessel {

// The last file-name component, or nullopt.
std::optional<std::string_view> last_path_name(std::string_view path);

// The path without its last component ("a/b" gives "a", "b" gives the empty text);
// nullopt for a root or an empty path.
std::optional<std::string> parent_path_text(std::string_view path);

// The extension of a file name: the text after its last dot; none when the name has no dot
// other than a leading one (".pdf" has none); "a." has the empty extension.
std::optional<std::string_view> name_extension(std::string_view name);

// The path with its last name's extension replaced by `extension` (or ".extension" appended),
// unless it already is that extension compared without regard to the case of A to Z.
// A path without a last name is returned unchanged.
std::string ensure_extension(std::string_view path, std::string_view extension);

// ensure_extension(path, "pdf"): Informe.PDF stays, a.txt becomes a.pdf, Informe becomes Informe.pdf.
std::string ensure_pdf_extension(std::string_view path);

// A path as text for the interface: bytes that are not UTF-8 become U+FFFD.
std::string path_to_text(const std::filesystem::path& path);

}  // namespace tessel
