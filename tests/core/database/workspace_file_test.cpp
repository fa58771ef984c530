// Telling a data file's kind by its first bytes, and reading a JSON workspace file.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "base/file_error.hpp"
#include "database/data_file.hpp"
#include "database/workspace_file.hpp"
#include "test_support.hpp"

namespace tessel {
namespace {

using testing::TempDir;

// Each row is written to disk and probed through the same path, so a row passes only if detection
// works from the content; the file name never changes.
TEST(WorkspaceFile, DetectsTheFormatByTheFirstBytes) {
  struct Case {
    const char* name;
    std::string content;
    // The alternative held here picks the branch in the loop below: a string means detection must
    // fail with exactly that text, a WorkspaceFormat means it must succeed.
    std::variant<WorkspaceFormat, std::string> expected;  // the format, or the error's text
  };
  // The explicit length 16 keeps the NUL that ends the SQLite header, while the "header alone" row
  // is built from a plain literal and so has 15 bytes without it; both must count as SQLite, but
  // the 13 bytes of "SQLite format" must not. Blanks before a brace are skipped, yet 40 spaces put
  // the brace at offset 40, outside the 32 bytes examined.
  const std::vector<Case> cases = {
      {"empty", "", "Archivo corrupto: Archivo vacio"},
      {"blanks only", " \t\r\n  ", "Archivo corrupto: Formato de workspace desconocido"},
      {"JSON after a byte-order mark", "\xEF\xBB\xBF{\"schemaVersion\":1}",
       "Archivo corrupto: Formato de workspace desconocido"},
      {"a JSON array", "[1,{}]", "Archivo corrupto: Formato de workspace desconocido"},
      {"text", "hola", "Archivo corrupto: Formato de workspace desconocido"},
      {"the SQLite header", std::string("SQLite format 3\0", 16) + std::string(100, '\x01'), WorkspaceFormat::Sqlite},
      {"the SQLite header alone", "SQLite format 3", WorkspaceFormat::Sqlite},
      {"a shorter piece of it", "SQLite format", "Archivo corrupto: Formato de workspace desconocido"},
      {"JSON", "{}", WorkspaceFormat::Json},
      {"JSON after blanks", "\r\n\t {\"data\": 1}", WorkspaceFormat::Json},
      {"brace beyond the first 32 bytes", std::string(40, ' ') + "{}",
       "Archivo corrupto: Formato de workspace desconocido"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "file";
    testing::write_file(path, c.content);
    auto format = detect_workspace_format(path);
    // get_if gives null when the row holds a format, which sends it to the else branch.
    if (const auto* text = std::get_if<std::string>(&c.expected)) {
      ASSERT_FALSE(format.ok());
      EXPECT_EQ(file_error_text(format.error()), *text);
    } else {
      ASSERT_TRUE(format.ok()) << file_error_text(format.error());
      EXPECT_EQ(format.value(), std::get<WorkspaceFormat>(c.expected));
    }
  }
}

TEST(WorkspaceFile, ARealDataFileIsSqliteAndAMissingOneIsNotFound) {
  TempDir dir;
  // The result is a temporary destroyed at the end of this statement, so the test holds no
  // connection when the file is probed.
  ASSERT_TRUE(open_connection(dir / "data.tessel").ok());
  EXPECT_EQ(detect_workspace_format(dir / "data.tessel").value(), WorkspaceFormat::Sqlite);
  auto missing = detect_workspace_format(dir / "missing.tessel");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind, FileError::Kind::NotFound);
  // A directory exists but cannot be read as a file, so the kind is Io and not NotFound.
  auto folder = read_json_workspace(dir.path());
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().kind, FileError::Kind::Io);
}

TEST(WorkspaceFile, ReadsAJsonDocument) {
  TempDir dir;
  const auto path = dir / "tessel.json";
  // Blank lines around the document are accepted, and a key repeated inside a record is no error:
  // the later "B" wins.
  testing::write_file(path,
                      "\n{\"schemaVersion\": 1, \"data\": {\"clients\": [{\"name\": \"A\", \"name\": \"B\"}]}}\n\n");
  auto schema = read_json_workspace(path);
  ASSERT_TRUE(schema.ok()) << file_error_text(schema.error());
  EXPECT_EQ(schema.value().data["clients"][0]["name"], "B");

  // At the top level a repeated key is refused. On the second line the space is column 1 and the
  // key's closing quote column 7, the position reported.
  testing::write_file(path, "{\"schemaVersion\": 1, \"data\": {},\n \"data\": {}}");
  auto twice = read_json_workspace(path);
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(file_error_text(twice.error()), "Archivo corrupto: duplicate field `data` at line 2 column 7");

  // Only blanks may follow the document; a second value makes it corrupt.
  testing::write_file(path, "{\"schemaVersion\": 1, \"data\": {}} {}");
  auto trailing = read_json_workspace(path);
  ASSERT_FALSE(trailing.ok());
  EXPECT_EQ(trailing.error().kind, FileError::Kind::Corrupt);

  EXPECT_EQ(read_json_workspace(dir / "missing.json").error().kind, FileError::Kind::NotFound);
}

}  // namespace
}  // namespace tessel
