/*
 * Takes path texts apart at "/" without touching the disk, and turns raw path bytes into valid
 * UTF-8. last_component finds the last name as a pair of byte offsets, and last_path_name,
 * parent_path_text and ensure_extension all start from it, so they agree on which name is last.
 * The views that last_path_name and name_extension return point into the caller's text and must
 * not outlive it.
 */
#include "base/path_names.hpp"

namespace tessel {
namespace {

struct Component {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The last component that counts (trailing separators and non-leading "." skipped);
// nullopt when nothing but a root or nothing at all is left.
std::optional<Component> last_component(std::string_view path) {
  std::size_t end = path.size();
  while (true) {
    while (end > 0 && path[end - 1] == '/') --end;
    if (end == 0) return std::nullopt;
    const std::size_t slash = path.rfind('/', end - 1);
    const std::size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view name = path.substr(begin, end - begin);
    // In "a/b/." the "." begins at 4, so the search resumes with end = 4, drops the slash and
    // finds "b". A "." at the very start is returned as a name, and last_path_name and
    // ensure_extension turn it away themselves.
    if (name == "." && begin > 0) {
      end = begin;
      continue;
    }
    return Component{begin, end};
  }
}

bool equals_ascii_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string_view> last_path_name(std::string_view path) {
  auto c = last_component(path);
  if (!c) return std::nullopt;
  const std::string_view name = path.substr(c->begin, c->end - c->begin);
  if (name == "." || name == "..") return std::nullopt;
  return name;
}

std::optional<std::string> parent_path_text(std::string_view path) {
  auto c = last_component(path);
  // ".." counts as a component here, unlike in last_path_name: "a/.." gives "a".
  if (!c) return std::nullopt;
  std::size_t end = c->begin;
  while (end > 1 && path[end - 1] == '/') --end;
  // The loop above stops at one character so that the root survives: "/a" gives "/", not the empty
  // text, while "a//b" gives "a".
  if (end == 1 && path[0] == '/') return std::string("/");
  while (end > 0 && path[end - 1] == '/') --end;
  return std::string(path.substr(0, end));
}

std::optional<std::string_view> name_extension(std::string_view name) {
  if (name == "..") return std::nullopt;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::string ensure_extension(std::string_view path, std::string_view extension) {
  auto c = last_component(path);
  if (!c) return std::string(path);
  const std::string_view name = path.substr(c->begin, c->end - c->begin);
  if (name == "." || name == "..") return std::string(path);
  const auto ext = name_extension(name);
  if (ext && equals_ascii_nocase(*ext, extension)) return std::string(path);
  // The 1 is the dot. For "x/a.txt/" the name ends at 7, so 7 - 3 - 1 = 3 keeps "x/a"; separators
  // after the name are lost when the extension changes. An empty extension still has its dot
  // removed: "a." becomes "a.pdf", not "a..pdf".
  const std::size_t stem_end = ext ? c->end - ext->size() - 1 : c->end;
  std::string out(path.substr(0, stem_end));
  out += '.';
  out += extension;
  return out;
}

std::string ensure_pdf_extension(std::string_view path) { return ensure_extension(path, "pdf"); }

std::string path_to_text(const std::filesystem::path& path) {
  const std::string& raw = path.native();
  std::string out;
  out.reserve(raw.size());
  std::size_t i = 0;
  while (i < raw.size()) {
    const auto b = static_cast<unsigned char>(raw[i]);
    // The lead byte gives the sequence length; 0 marks a byte that cannot begin one, such as a
    // continuation byte.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    bool ok = n != 0 && i + n <= raw.size();
    char32_t c = 0;
    if (ok) {
      c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
      for (std::size_t k = 1; k < n && ok; ++k) {
        const auto cb = static_cast<unsigned char>(raw[i + k]);
        ok = (cb & 0xC0) == 0x80;
        c = (c << 6) | (cb & 0x3F);
      }
      // Overlong forms, surrogates and values past U+10FFFF are not text either.
      static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = ok && c >= smallest[n] && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
    }
    if (ok) {
      out.append(raw, i, n);
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so a valid character right after a broken sequence is kept: the
      // bytes C3 62 give U+FFFD and then "b".
      ++i;
    }
  }
  return out;
}

}  // namespace tessel
