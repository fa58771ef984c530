/*
 * Compares two paths purely as text by splitting each at its slashes and comparing the lists of
 * names, so ".." stays a name like others and symbolic links are not followed.
 */
#include "base/path_compare.hpp"

#include <string>
#include <vector>

namespace tessel {

namespace {

std::vector<std::string> components(const std::string& text) {
  std::vector<std::string> out;
  // The root becomes a component of its own; without it "/a" and "a" would compare equal.
  if (!text.empty() && text[0] == '/') out.emplace_back("/");
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t next = text.find('/', pos);
    if (next == std::string::npos) next = text.size();
    std::string name = text.substr(pos, next - pos);
    bool leading = out.empty();
    // "a//b/./" gives {a, b}, while "./a" gives {., a} and so differs from "a".
    if (!name.empty() && (name != "." || leading)) out.push_back(name);
    pos = next + 1;
  }
  return out;
}

}  // namespace

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
  return components(a.native()) == components(b.native());
}

}  // namespace tessel
