#include "database/workspace_file.hpp"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "database/store_error.hpp"
#include "model/storage_schema_json.hpp"

namespace tessel {

namespace {

constexpr std::string_view kSqliteHeader = "SQLite format 3";

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

FileError os_error(int code) { return file_error_from_store(StoreError::io_error(std::error_code(code, std::generic_category()))); }

Expected<File, FileError> open_for_reading(const std::filesystem::path& path) {
  errno = 0;
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return Expected<File, FileError>::failure(os_error(errno ? errno : EIO));
  return file;
}

// Reads up to `limit` bytes (all of them when limit is 0).
Expected<std::string, FileError> read_bytes(std::FILE* file, std::size_t limit) {
  std::string bytes;
  char buffer[65536];
  while (limit == 0 || bytes.size() < limit) {
    const std::size_t want = limit == 0 ? sizeof buffer : std::min(sizeof buffer, limit - bytes.size());
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, want, file);
    bytes.append(buffer, got);
    if (got < want) {
      if (std::ferror(file)) return Expected<std::string, FileError>::failure(os_error(errno ? errno : EIO));
      break;
    }
  }
  return bytes;
}

}  // namespace

Expected<WorkspaceFormat, FileError> detect_workspace_format(const std::filesystem::path& path) {
  using Result = Expected<WorkspaceFormat, FileError>;
  auto file = open_for_reading(path);
  if (!file) return Result::failure(std::move(file).error());
  auto head = read_bytes(file.value().get(), 32);
  if (!head) return Result::failure(std::move(head).error());
  const std::string_view bytes = head.value();
  if (bytes.empty()) return Result::failure(FileError::corrupt("Archivo vacio"));
  if (bytes.starts_with(kSqliteHeader)) return WorkspaceFormat::Sqlite;
  const auto first = bytes.find_first_not_of("\t\n\r ");
  if (first != std::string_view::npos && bytes[first] == '{') return WorkspaceFormat::Json;
  return Result::failure(FileError::corrupt("Formato de workspace desconocido"));
}

Expected<StorageSchema, FileError> read_json_workspace(const std::filesystem::path& path) {
  using Result = Expected<StorageSchema, FileError>;
  auto file = open_for_reading(path);
  if (!file) return Result::failure(std::move(file).error());
  auto text = read_bytes(file.value().get(), 0);
  if (!text) return Result::failure(std::move(text).error());
  auto schema = read_storage_schema_text(text.value());
  if (!schema) return Result::failure(FileError::corrupt(std::move(schema).error()));
  return std::move(schema).value();
}

}  // namespace tessel
