#pragma once

#include <filesystem>

#include "base/file_error.hpp"
#include "base/result.hpp"
#include "model/records.hpp"

namespace tessel {

// What a file that should hold a workspace holds, told by its first bytes.
enum class WorkspaceFormat { Sqlite, Json };

// Reads at most the first 32 bytes: "SQLite format 3" at the start is Sqlite; otherwise,
// past blanks (tab, line feed, carriage return, space), "{" is Json. An empty file is
// Corrupt "Archivo vacio", anything else Corrupt "Formato de workspace desconocido".
// Failures to open or read the file are classified (NotFound, PermissionDenied, Io).
Expected<WorkspaceFormat, FileError> detect_workspace_format(const std::filesystem::path& path);

// Reads a whole file as a JSON workspace document (a legacy data file, a JSON backup);
// a document the reader refuses is Corrupt with the reader's message and position.
Expected<StorageSchema, FileError> read_json_workspace(const std::filesystem::path& path);

}  // namespace tessel
