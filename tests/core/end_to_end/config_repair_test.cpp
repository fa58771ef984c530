// A config.json that cannot be understood is reset as before, but the user's file is kept
// beside it; one that starts with a byte-order mark is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_process.hpp"
#include "test_support.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tessel::testing::driver_call;
using tessel::testing::DriverRun;
using tessel::testing::read_file;
using tessel::testing::run_driver;
using tessel::testing::TempDir;
using tessel::testing::write_file;

// The runs share one home directory, so each bootstrap sees the config.json written just before it
// and the data file made by the first run.
TEST(ConfigRepair, AByteOrderMarkIsReadAndAnUnreadableFileIsKeptBeforeTheReset) {
  TempDir home;
  const fs::path app = home / "com.pelmorant.tessel";
  fs::create_directories(app);
  const fs::path mine = home / "taller" / "mio.tessel";
  // Only the folder is made here; createIfMissing lets the first run create the data file itself.
  fs::create_directories(mine.parent_path());
  const std::map<std::string, std::string> env{{"XDG_DATA_HOME", home.path().string()}};
  const std::string object = json{{"dbPath", mine.string()}}.dump();
  {
    // Make the user's data file.
    write_file(app / "config.json", object);
    DriverRun made = run_driver(
        {driver_call("workspace_set_current_path", {{"dbPath", mine.string()}, {"createIfMissing", true}})}, env);
    ASSERT_EQ(made.answers.at(0)["value"]["status"], "ok");
  }

  // The same object now follows the mark. Getting the user's path back, and not the default one,
  // shows that the config was read and not reset.
  write_file(app / "config.json", "\xEF\xBB\xBF" + object);
  DriverRun run = run_driver({driver_call("workspace_bootstrap")}, env);
  EXPECT_EQ(run.answers.at(0)["value"]["currentDbPath"], mine.string()) << run.answers.at(0);

  // The first text is a whole object with words after it; the second is well formed but repeats
  // dbPath. Both must lead to a reset.
  for (const std::string& damaged :
       std::vector<std::string>{object + " y algo mas", R"({"dbPath":"/a","dbPath":"/b"})"}) {
    // Copies from the previous round are removed so that the count below covers this round alone.
    for (const auto& e : fs::directory_iterator(app))
      if (e.path().filename().string().starts_with("config.json.bad-")) fs::remove(e.path());
    write_file(app / "config.json", damaged);
    run = run_driver({driver_call("workspace_bootstrap")}, env);
    // The repair as before: the default data file.
    EXPECT_EQ(run.answers.at(0)["value"]["currentDbPath"], (app / "mi-taller.tessel").string()) << run.answers.at(0);
    int kept = 0;
    for (const auto& e : fs::directory_iterator(app)) {
      if (!e.path().filename().string().starts_with("config.json.bad-")) continue;
      ++kept;
      // The copy must equal the damaged text byte for byte, so it has to be taken before
      // config.json is overwritten.
      EXPECT_EQ(read_file(e.path()), damaged);
    }
    EXPECT_EQ(kept, 1) << damaged;
  }
}

}  // namespace
