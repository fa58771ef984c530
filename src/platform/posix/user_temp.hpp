#pragma once

#include <filesystem>

#include "base/result.hpp"
#include "platform/platform.hpp"

namespace tessel::platform {

// A temporary folder that only this user can enter: "tessel" inside $XDG_RUNTIME_DIR when the
// session has one, else "tessel-<uid>" inside the system's temporary folder. Created on first use
// with mode 0700; a folder of that name that is not a real folder owned by this user is refused,
// so nobody else can plant files or links where the program writes.
Expected<std::filesystem::path, SysError> user_temp_folder();

// Creates `path` (a single level, mode 0700) or accepts it when it already exists as a folder
// owned by this user and not a link; tightens its mode to 0700.
Status<SysError> ensure_private_folder(const std::filesystem::path& path);

}  // namespace tessel::platform
