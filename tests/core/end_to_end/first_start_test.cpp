// A first start that cannot finish (a full disk, a crash) leaves no empty or half-made data
// file and no temporary files: the next start creates the data file as if nothing happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "driver_process.hpp"
#include "test_support.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tessel::testing::driver_call;
using tessel::testing::DriverLaunch;
using tessel::testing::DriverRun;
using tessel::testing::run_driver;
using tessel::testing::TempDir;
using tessel::testing::write_file;

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FirstStart, AFullDiskLeavesNoDataFileAndNoTemporaryFiles) {
  TempDir home;
  const fs::path app = home / "com.pelmorant.tessel";
  fs::create_directories(app);
  const std::map<std::string, std::string> env{{"XDG_DATA_HOME", home.path().string()}};
  const DriverLaunch full_disk{false, 0};

  // No config.json yet: its write fails and leaves nothing behind.
  DriverRun run = run_driver({driver_call("workspace_bootstrap")}, env, full_disk);
  ASSERT_EQ(run.answers.size(), 1u);
  EXPECT_NE(run.answers[0]["value"]["status"], "ok") << run.answers[0];
  EXPECT_EQ(names_in(app), std::vector<std::string>{}) << json(names_in(app)).dump();

  // config.json names the default file, which cannot be created.
  const fs::path data_path = app / "mi-taller.tessel";
  write_file(app / "config.json", json{{"dbPath", data_path.string()}}.dump());
  run = run_driver({driver_call("workspace_bootstrap")}, env, full_disk);
  ASSERT_EQ(run.answers.size(), 1u);
  EXPECT_NE(run.answers[0]["value"]["status"], "ok") << run.answers[0];
  EXPECT_EQ(names_in(app), std::vector<std::string>{"config.json"}) << json(names_in(app)).dump();

  // With room on the disk again the start simply works.
  run = run_driver({driver_call("workspace_bootstrap")}, env);
  ASSERT_EQ(run.answers.size(), 1u);
  EXPECT_EQ(run.answers[0]["value"]["status"], "ok") << run.answers[0];
}

}  // namespace
