#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using namespace tessel::testing;

TEST(FolderEntryNames, ListsEverythingButTheDotsAndRefusesWhatIsNoFolder) {
  TempDir dir;
  fs::create_directories(dir / "full" / "sub");
  write_file(dir / "full" / "a", "");
  write_file(dir / "full" / ".hidden", "");
  fs::create_directories(dir / "empty");
  write_file(dir / "file", "");

  struct Case {
    const char* name;
    fs::path folder;
    std::vector<std::string> names;  // when listed
    int error = 0;                   // else the failure's code
  };
  const Case cases[] = {
      {"folder", dir / "full", {".hidden", "a", "sub"}},
      {"empty folder", dir / "empty", {}},
      {"missing", dir / "missing", {}, ENOENT},
      {"a file", dir / "file", {}, ENOTDIR},
  };
  for (const Case& c : cases) {
    auto listed = tessel::platform::folder_entry_names(c.folder);
    if (c.error != 0) {
      ASSERT_FALSE(listed) << c.name;
      EXPECT_EQ(listed.error().code, c.error) << c.name;
      continue;
    }
    ASSERT_TRUE(listed) << c.name;
    auto names = listed.value();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names) << c.name;
  }
}

TEST(EnvironmentVariable, AnEmptyValueIsStillSet) {
  const char* name = "TESSEL_TEST_VARIABLE";
  const std::optional<std::string> cases[] = {std::nullopt, "", "value"};
  for (const auto& value : cases) {
    ScopedEnv env(name, value);
    EXPECT_EQ(tessel::platform::environment_variable(name), value);
  }
}
