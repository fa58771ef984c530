/*
 * Tells a workspace file's format from its prefix and separately parses a whole file as JSON, with
 * read and content failures both returned as FileError; the JSON reader does not run the format
 * check itself.
 */
#include "database/workspace_file.hpp"

#include <string>
#include <string_view>

#include "model/storage_schema_json.hpp"
#include "platform/io_error.hpp"
#include "platform/platform.hpp"

namespace tessel {

namespace {

constexpr std::string_view kSqliteHeader = "SQLite format 3";
// Also limits the leading blanks: a "{" after 31 of them is still seen, after 32 it is not.
constexpr std::size_t kHeadBytes = 32;

}  // namespace

Expected<WorkspaceFormat, FileError> detect_workspace_format(const std::filesystem::path& path) {
  using Result = Expected<WorkspaceFormat, FileError>;
  auto head = platform::read_file_prefix(path, kHeadBytes);
  if (!head) return Result::failure(classify_io_error(head.error()));
  const std::string_view bytes = head.value();
  if (bytes.empty()) return Result::failure(FileError::corrupt("Archivo vacio"));
  if (bytes.starts_with(kSqliteHeader)) return WorkspaceFormat::Sqlite;
  const auto first = bytes.find_first_not_of("\t\n\r ");
  // All-blank content gives npos, so that test must come before the indexing.
  if (first != std::string_view::npos && bytes[first] == '{') return WorkspaceFormat::Json;
  return Result::failure(FileError::corrupt("Formato de workspace desconocido"));
}

Expected<StorageSchema, FileError> read_json_workspace(const std::filesystem::path& path) {
  using Result = Expected<StorageSchema, FileError>;
  auto text = platform::read_whole_file(path);
  if (!text) return Result::failure(classify_io_error(text.error()));
  auto schema = read_storage_schema_text(text.value());
  if (!schema) return Result::failure(FileError::corrupt(std::move(schema).error()));
  // Moves the parsed document out of the local result instead of copying it.
  return std::move(schema).value();
}

}  // namespace tessel
