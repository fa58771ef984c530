/*
 * Scans a folder for an entry named renderD*; a folder that cannot be read counts as having none.
 */
#include <system_error>

#include "platform/platform.hpp"

namespace tessel::platform {

bool gpu_render_node_present(const std::filesystem::path& devices) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(devices, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace tessel::platform
