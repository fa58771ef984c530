#pragma once

// Handing a file or a folder to the desktop: its default application for the file's type,
// or the file manager for a folder. Both starters return as soon as the program is started;
// they never wait for it.

#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace tessel::platform {

// Asks GIO for the default application of the path's type and launches it with the path's URI.
// The failure text is GIO's own.
Status<std::string> launch_default_application(const std::filesystem::path& path);

// Starts `xdg-open` with the path as its single argument (no shell in between), with standard
// input and output on /dev/null. The failure text is the system's, "... (os error N)".
Status<std::string> start_xdg_open(const std::filesystem::path& path);

}  // namespace tessel::platform
