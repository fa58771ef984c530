#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.hpp"

namespace tessel::update {

// Why this running program cannot put an update in place of its own file.
enum class InstallBlock {
  ProgramReplaced,  // its file was replaced or removed while it ran
  NotWritable,      // its file or folder belongs to whoever installed it, not to this user
  Unknown,          // its file could not be examined
};

struct InstallRefusal {
  InstallBlock block = InstallBlock::Unknown;
  std::string message;
};

// The AppImage this program runs from: $APPIMAGE only when it names the very file that runs
// (same device and inode as the running executable). A value inherited from another program
// names another file and is ignored.
std::optional<std::filesystem::path> own_appimage();

// The file an update of this running program replaces: its own AppImage, else its executable.
// Refused when that name no longer holds the file that runs (the program was replaced while it
// ran, and writing there would put the update in some other place), or when this user may not
// write the file or its folder.
Expected<std::filesystem::path, InstallRefusal> program_to_replace();

}  // namespace tessel::update
