/*
 * Writes a warning to standard error as one prefixed line, in a single fwrite call.
 */
#include "base/core_log.hpp"

#include <cstdio>
#include <string>

namespace tessel {

void log_warning(std::string_view text) {
  const std::string line = "WARN app_lib: " + std::string(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace tessel
