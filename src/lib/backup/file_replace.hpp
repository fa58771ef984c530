#pragma once

// Replacing a file so that, at every instant, its path holds either the complete old file or
// the complete new one, and the old one can still be put back until the caller lets it go.

#include <filesystem>
#include <optional>
#include <string>

#include "base/file_error.hpp"
#include "base/result.hpp"

namespace tessel {

// "{path}{suffix}-{uuid}" beside the path, e.g. sibling_path(p, ".bak") = "p.bak-<uuid>".
std::filesystem::path sibling_path(const std::filesystem::path& path, const std::string& suffix);

// A second name for the target's current content ("{target}.bak-{uuid}"): a hard link, or a
// copy where the file system has none. nullopt when the target does not exist.
Expected<std::optional<std::filesystem::path>, FileError> keep_previous(const std::filesystem::path& target);

// Moves a finished file that lies beside the target over it in one rename and flushes the folder.
Status<FileError> move_into_place(const std::filesystem::path& prepared, const std::filesystem::path& target);

// Makes the target a copy of the source, replaced in one step (platform::write_file_replacing):
// the previous file stays whole until the copy is complete. Missing parent folders are created.
Status<FileError> replace_file(const std::filesystem::path& source, const std::filesystem::path& target);

// Deletes SQLite's "-wal" and "-shm" companions of a data file; reports nothing.
void remove_wal_files(const std::filesystem::path& data_path);

// Copies a file's bytes into a new file (which must not exist yet), flushed to disk.
Status<FileError> copy_to_new_file(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace tessel
