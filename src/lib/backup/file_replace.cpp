/*
 * Works through complete sibling files, so that a target's name changes hands in one rename
 * instead of being written in place. A caller can hold on to the current content with
 * keep_previous, prepare the new file beside the target and swap it in with move_into_place, while
 * replace_file does a whole replacement from a source in any folder. No state is kept between
 * calls, and platform errors come back classified as FileError.
 */
#include "lib/backup/file_replace.hpp"

#include "platform/io_error.hpp"
#include "platform/platform.hpp"

namespace tessel {
namespace {

Status<FileError> classified(const platform::SysError& e) { return Status<FileError>::failure(classify_io_error(e)); }

}  // namespace

std::filesystem::path sibling_path(const std::filesystem::path& path, const std::string& suffix) {
  // Appending to the native string extends the file name, where operator/ would add a folder
  // level. The result stays in the same folder, and so normally on the same file system, which
  // both rename and hard links need.
  return std::filesystem::path(path.native() + suffix + "-" + platform::random_uuid_v4());
}

Status<FileError> copy_to_new_file(const std::filesystem::path& source, const std::filesystem::path& target) {
  auto bytes = platform::read_whole_file(source);
  if (!bytes) return classified(bytes.error());
  auto written = platform::create_new_file(target, bytes.value());
  if (!written) {
    (void)platform::remove_file(target);
    return classified(written.error());
  }
  return success<FileError>();
}

Expected<std::optional<std::filesystem::path>, FileError> keep_previous(const std::filesystem::path& target) {
  using Result = Expected<std::optional<std::filesystem::path>, FileError>;
  auto exists = platform::path_exists(target);
  if (!exists) return Result::failure(classify_io_error(exists.error()));
  // A missing target is a success with an empty optional, so the caller can tell "nothing to put
  // back" from a failure.
  if (!exists.value()) return std::optional<std::filesystem::path>();
  const std::filesystem::path kept = sibling_path(target, ".bak");
  // The link shares the target's content without copying it. A later rename over the target only
  // repoints that name, so the kept one still leads to the old content; writing into the target in
  // place would change both.
  if (platform::hard_link(target, kept)) return std::optional<std::filesystem::path>(kept);
  // File systems without hard links get a copy instead.
  auto copied = copy_to_new_file(target, kept);
  if (!copied) return Result::failure(copied.error());
  return std::optional<std::filesystem::path>(kept);
}

Status<FileError> move_into_place(const std::filesystem::path& prepared, const std::filesystem::path& target) {
  // rename() replaces the target atomically: readers see the old file or the new one, never neither.
  if (auto moved = platform::rename_path(prepared, target); !moved) return classified(moved.error());
  // The flush comes after the rename because it is the folder's entry that has changed.
  platform::sync_parent_folder(target);
  return success<FileError>();
}

Status<FileError> replace_file(const std::filesystem::path& source, const std::filesystem::path& target) {
  // A bare name such as "data.db" has no parent path, and then there is no folder to create.
  if (target.has_parent_path()) {
    if (auto made = platform::create_folders(target.parent_path()); !made) return classified(made.error());
  }
  auto bytes = platform::read_whole_file(source);
  if (!bytes) return classified(bytes.error());
  if (auto written = platform::write_file_replacing(target, bytes.value()); !written)
    return classified(written.error());
  return success<FileError>();
}

void remove_wal_files(const std::filesystem::path& data_path) {
  for (const char* suffix : {"-wal", "-shm"}) {
    // The suffix follows the whole name, extension included: "a.db" gives "a.db-wal". A log left
    // from an earlier database must not lie beside a different file of the same name, where SQLite
    // could take it for its own.
    const std::filesystem::path companion(data_path.native() + suffix);
    auto exists = platform::path_exists(companion);
    if (exists && exists.value()) (void)platform::remove_file(companion);
  }
}

}  // namespace tessel
