/*
 * Runs the reading and writing of config.json against real files in a temporary data folder, found
 * through XDG_DATA_HOME. A read accepts the current form, an array form and the older map of
 * environments, and answers one path. When the stored text is damaged, blank or old, the read also
 * rewrites the file in the current form, so the tests check both the answer and what is left on
 * disk. The last tests cover the escaping of written paths and the choice of default file and
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "lib/session/workspace_config.hpp"
#include "test_support.hpp"

namespace tessel {
namespace {

using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

// Member order matters: xdg takes its value from dir, so dir must be built first, and it is
// destroyed last.
class WorkspaceConfig : public ::testing::Test {
 protected:
  std::filesystem::path folder() const { return dir / "com.pelmorant.tessel"; }
  std::filesystem::path config() const { return folder() / "config.json"; }
  TempDir dir;
  ScopedEnv xdg{"XDG_DATA_HOME", dir.path().string()};
  AppServices app;
};

// A missing file counts as success with an empty path, and the read itself creates it.
TEST_F(WorkspaceConfig, MissingFileIsCreatedEmpty) {
  auto r = read_workspace_config(app);
  ASSERT_TRUE(r);
  EXPECT_EQ(r.value(), "");
  EXPECT_EQ(read_file(config()), "{\n  \"dbPath\": \"\"\n}");
}

TEST_F(WorkspaceConfig, ReadsEveryFormTable) {
  // This tail has no opening brace but does close the outer object, so each row that uses it
  // supplies its own beginning.
  const std::string legacy_tail =
      R"("environments":{"estudio":{"dbPath":"/e.tessel"},"casa":{"dbPath":"  "},"custom":{"dbPath":"/c.tessel"}}})";
  struct Case {
    const char* name;
    std::string text;
    std::string answer;
    bool rewritten;
  };
  // A chosen environment with a blank path falls back to estudio: casa holds two blanks, so the
  // answer is /e.tessel. Names match by exact case, so "Casa" fits none and gives an empty answer
  // although estudio has a path. An environments map without custom is refused as a whole.
  const Case cases[] = {
      {"current form", R"({"dbPath":"/srv/a.tessel"})", "/srv/a.tessel", false},
      {"blanks kept as stored", R"({"dbPath":"  /srv/a.tessel "})", "  /srv/a.tessel ", false},
      {"array form", R"(["/srv/a.tessel"])", "/srv/a.tessel", false},
      {"unknown keys skipped", R"({"x":1,"dbPath":"/a"})", "/a", false},
      {"blank path", R"({"dbPath":"   "})", "", true},
      {"empty file", "", "", true},
      {"truncated", R"({"dbPath":"/a)", "", true},
      {"byte-order mark (editors on other systems write one)", "\xEF\xBB\xBF{\"dbPath\":\"/a\"}", "/a", false},
      {"text after the brace", R"({"dbPath":"/a"} x)", "", true},
      {"repeated key", R"({"dbPath":"/a","dbPath":"/b"})", "", true},
      {"null path", R"({"dbPath":null})", "", true},
      {"array of two", R"(["/a","/b"])", "", true},
      {"legacy, casa chosen but blank: estudio", R"({"currentEnvironment":"casa",)" + legacy_tail, "/e.tessel", true},
      {"legacy, no current: estudio", "{" + legacy_tail, "/e.tessel", true},
      {"legacy, custom chosen", R"({"currentEnvironment":"custom",)" + legacy_tail, "/c.tessel", true},
      {"legacy, object form of the name", R"({"currentEnvironment":{"custom":null},)" + legacy_tail, "/c.tessel", true},
      {"legacy, capitalised name", R"({"currentEnvironment":"Casa",)" + legacy_tail, "", true},
      {"legacy, missing custom", R"({"environments":{"estudio":{"dbPath":"/e"},"casa":{"dbPath":"/h"}}})", "", true},
      {"legacy, no usable path",
       R"({"environments":{"estudio":{"dbPath":""},"casa":{"dbPath":" "},"custom":{"dbPath":""}}})", "", true},
      {"blank current form beside a legacy map", R"({"dbPath":"",)" + legacy_tail, "/e.tessel", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one folder, so each puts its own text over what the row before left.
    std::filesystem::create_directories(folder());
    write_file(config(), c.text);
    auto r = read_workspace_config(app);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value(), c.answer);
    if (c.rewritten) {
      EXPECT_EQ(read_file(config()), workspace_config_to_json(c.answer));
    } else {
      // Accepted text must stay byte for byte, including blanks around the path and the byte-order
      // mark.
      EXPECT_EQ(read_file(config()), c.text);
    }
  }
  // Only the config file itself is left, with the damaged ones kept beside it ("config.json.bad-"):
  // no temporary or other set-aside siblings.
  int others = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder()))
    if (!e.path().filename().string().starts_with("config.json.bad-")) ++others;
  EXPECT_EQ(others, 1);
}

// Unlike truncated JSON, which is answered with an empty path and replaced, bytes that are not
// UTF-8 give an Io error and the file is not rewritten.
TEST_F(WorkspaceConfig, InvalidUtf8IsAnErrorAndLeavesTheFile) {
  std::filesystem::create_directories(folder());
  write_file(config(), "{\"dbPath\":\"/a\xFF\"}");
  auto r = read_workspace_config(app);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, FileError::Kind::Io);
  EXPECT_EQ(read_file(config()), "{\"dbPath\":\"/a\xFF\"}");
}

TEST_F(WorkspaceConfig, WrittenFormEscapesOnlyWhatJsonRequires) {
  ASSERT_TRUE(write_workspace_config(config(), "/srv/taller \"ñ\"\\x.tessel"));
  // Only the quotes and the backslash gain an escape; ñ stays as plain UTF-8 and the slashes stay
  // bare.
  EXPECT_EQ(read_file(config()), "{\n  \"dbPath\": \"/srv/taller \\\"ñ\\\"\\\\x.tessel\"\n}");
  EXPECT_EQ(read_workspace_config(app).value(), "/srv/taller \"ñ\"\\x.tessel");
}

// Files are added from the lowest rank to the highest and none is removed, so each new answer
// shows that the later name wins over those already there.
TEST_F(WorkspaceConfig, DefaultPathPrefersCurrentNameThenLegacyNames) {
  const auto main_file = (folder() / "mi-taller.tessel").string();
  EXPECT_EQ(default_workspace_path(app).value(), main_file);
  // Asking for the default only names the file, it does not create it.
  EXPECT_FALSE(std::filesystem::exists(main_file));

  write_file(folder() / "rktaskloom.zqtl", "x");
  EXPECT_EQ(default_workspace_path(app).value(), (folder() / "rktaskloom.zqtl").string());
  write_file(folder() / "tessel.tessel", "x");
  EXPECT_EQ(default_workspace_path(app).value(), (folder() / "tessel.tessel").string());
  write_file(main_file, "x");
  EXPECT_EQ(default_workspace_path(app).value(), main_file);
}

TEST_F(WorkspaceConfig, FolderFromXdgDataHome) {
  auto p = workspace_config_path(app);
  ASSERT_TRUE(p);
  EXPECT_EQ(p.value(), config());
  // Nothing in the test made this folder, so asking for the config path is what creates it.
  EXPECT_TRUE(std::filesystem::is_directory(folder()));
}

}  // namespace
}  // namespace tessel
