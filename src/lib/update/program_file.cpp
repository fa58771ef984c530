#include "lib/update/program_file.hpp"

#include "base/path_names.hpp"
#include "platform/platform.hpp"

namespace tessel::update {
namespace {

bool same_file(const platform::FileStatus& a, const platform::FileStatus& b) {
  return a.device == b.device && a.inode == b.inode;
}

// Whether `path` names the file the program runs.
bool names_running_file(const std::filesystem::path& path, const platform::FileStatus& running) {
  auto status = platform::file_status(path);
  return status && status.value().regular && same_file(status.value(), running);
}

}  // namespace

std::optional<std::filesystem::path> own_appimage() {
  auto appimage = platform::environment_variable("APPIMAGE");
  if (!appimage || appimage->empty()) return std::nullopt;
  auto running = platform::running_program_status();
  if (!running || !names_running_file(*appimage, running.value())) return std::nullopt;
  // Replaced by its real name: a link would itself be replaced, and the program left as it was.
  return platform::resolved_path(*appimage);
}

Expected<std::filesystem::path, InstallRefusal> program_to_replace() {
  using R = Expected<std::filesystem::path, InstallRefusal>;
  auto running = platform::running_program_status();
  if (!running)
    return R::failure({InstallBlock::Unknown, "could not examine the running program: " + running.error().message});
  std::filesystem::path target;
  if (auto appimage = own_appimage()) {
    target = *appimage;
  } else {
    auto self = platform::running_program_path();
    if (!self)
      return R::failure({InstallBlock::Unknown, "could not find the running program: " + self.error().message});
    target = self.value();
  }
  // Once the program's file is replaced, the name the process reports for itself ("... (deleted)")
  // is no file of ours, and the name it was started under holds another program.
  if (!names_running_file(target, running.value()))
    return R::failure({InstallBlock::ProgramReplaced, "the program's file " + path_to_text(target) +
                                                          " was replaced while it ran; it is not updated"});
  for (const std::filesystem::path& path : {target, target.parent_path()}) {
    auto writable = platform::may_write(path);
    if (!writable)
      return R::failure({InstallBlock::Unknown, "could not test " + path_to_text(path) + ": " + writable.error().message});
    if (!writable.value())
      return R::failure({InstallBlock::NotWritable, "this user may not write " + path_to_text(path) +
                                                        "; the update must be installed by whoever installed the program"});
  }
  return target;
}

}  // namespace tessel::update
