// Named pipes and devices where the program expects files: every command answers at once with
// an error instead of blocking or reading without end; image reads are capped.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_process.hpp"
#include "test_support.hpp"
#include "workspace_fixtures.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tessel::testing::driver_call;
using tessel::testing::DriverLaunch;
using tessel::testing::DriverRun;
using tessel::testing::run_driver;
using tessel::testing::TempDir;
using tessel::testing::write_file;

// Runs the program's driver as a separate process against a temporary XDG_DATA_HOME in which named
// pipes, a device or an oversized image stand where ordinary files belong. Folder prepares that
// directory, and its run() sends a batch of commands, then checks that the process was not killed
// and gave one answer per call. The tests read those answers by position, so the order of the
// calls matters. The first test starts with a good data file and passes special paths to commands;
// the second puts a pipe in place before the start.
constexpr int kPatience = 20;  // seconds; a blocked driver is killed and the test fails

struct Folder {
  // Members are initialised in declaration order and the paths and env below are built from home,
  // so it has to stay first.
  TempDir home;
  fs::path app = home / "com.pelmorant.tessel";
  fs::path data_path = app / "mi-taller.tessel";
  fs::path pipe = home / "tuberia";
  std::map<std::string, std::string> env{{"XDG_DATA_HOME", home.path().string()}};
  Folder() {
    fs::create_directories(app);
    // Opening a FIFO for reading normally waits for a writer, and no test here opens the other
    // end, so a plain open in the driver would hang.
    EXPECT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  }
  void configure(const fs::path& data) { write_file(app / "config.json", json{{"dbPath", data.string()}}.dump()); }
  DriverRun run(const std::vector<json>& calls) {
    DriverRun r = run_driver(calls, env, DriverLaunch{false, std::nullopt, kPatience});
    EXPECT_FALSE(r.killed()) << "the driver blocked";
    // A failed EXPECT does not stop the test, so callers check the number of answers again before
    // indexing.
    EXPECT_EQ(r.answers.size(), calls.size());
    return r;
  }
};

TEST(SpecialFiles, CommandsGivenAPipeOrADeviceAnswerAtOnce) {
  Folder f;
  f.configure(f.data_path);
  const fs::path big = f.home / "enorme.png";
  {
    std::ofstream out(big, std::ios::binary);
    // Seeking to 22,020,095 and writing one byte gives a file of exactly 21 MiB, just over the
    // limit, without writing the rest.
    out.seekp((21 << 20) - 1);
    out.put('\0');
  }
  write_file(f.home / "logo.png", "\x89PNG");
  DriverRun r =
      f.run({driver_call("workspace_bootstrap"), driver_call("read_image_bytes", {{"path", f.pipe.string()}}),
             driver_call("read_image_bytes", {{"path", "/dev/zero"}}),
             driver_call("read_image_bytes", {{"path", big.string()}}),
             driver_call("read_image_bytes", {{"path", (f.home / "logo.png").string()}}),
             driver_call("backup_restore", {{"path", f.pipe.string()}}),
             driver_call("workspace_set_current_path", {{"dbPath", f.pipe.string()}, {"createIfMissing", false}}),
             driver_call("workspace_save_schema", {{"schema", tessel::testing::workspace_schema()}})});
  if (r.answers.size() != 8) return;
  EXPECT_EQ(r.answers[0]["value"]["status"], "ok");
  EXPECT_EQ(r.answers[1]["error"], "No es un archivo regular") << r.answers[1];
  EXPECT_EQ(r.answers[2]["error"], "No es un archivo regular") << r.answers[2];
  EXPECT_EQ(r.answers[3]["error"], "La imagen es demasiado grande (más de 20 MB)") << r.answers[3];
  // Bytes come back as a JSON array of numbers, here [137, 80, 78, 71]; four bytes are enough
  // because the content is not checked as an image.
  EXPECT_EQ(r.answers[4]["value"], json::array({0x89, 'P', 'N', 'G'})) << r.answers[4];
  EXPECT_TRUE(r.answers[5].contains("error")) << r.answers[5];
  // An error answer passes too: its missing value reads as null, which differs from "ok".
  EXPECT_NE(r.answers[6]["value"]["status"], "ok") << r.answers[6];
  // The session stayed on its file.
  EXPECT_EQ(r.answers[7]["value"]["status"], "ok") << r.answers[7];
}

TEST(SpecialFiles, APipeInPlaceOfAFileAtStartIsReported) {
  struct Case {
    const char* name;
    std::function<void(Folder&)> prepare;
  };
  const std::vector<Case> cases = {
      {"data file", [](Folder& f) { f.configure(f.pipe); }},
      {"config.json", [](Folder& f) { ASSERT_EQ(mkfifo((f.app / "config.json").c_str(), 0644), 0); }},
      {"settings.json",
       [](Folder& f) {
         f.configure(f.data_path);
         // ASSERT inside a lambda leaves only the lambda, so the loop below would still run the
         // driver for this case.
         ASSERT_EQ(mkfifo((f.app / "settings.json").c_str(), 0644), 0);
       }},
      {"lock file",
       [](Folder& f) {
         f.configure(f.data_path);
         ASSERT_EQ(mkfifo((f.data_path.string() + ".lock").c_str(), 0644), 0);
       }},
  };
  for (const auto& c : cases) {
    // A fresh folder for each case keeps one case's pipe out of the next.
    Folder f;
    c.prepare(f);
    DriverRun r = f.run({driver_call("workspace_bootstrap")});
    if (r.answers.size() != 1) continue;
    // The conversion throws if status is not a string, so a bare error answer does not count as a
    // reported status.
    const std::string status = r.answers[0]["value"]["status"];
    // The settings only feed the daily backup; the other files make the start fail clearly.
    EXPECT_EQ(status == "ok", std::string(c.name) == "settings.json") << c.name << ": " << r.answers[0];
  }
}

}  // namespace
