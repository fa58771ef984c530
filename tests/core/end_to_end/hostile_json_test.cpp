// JSON from outside (command calls, settings.json, config.json, lock files, JSON backups and old
// data files) read by real driver processes: nesting far beyond any real document, huge
// lines and repeated keys are refused with the ordinary error; nothing crashes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_process.hpp"
#include "test_support.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tessel::testing::DriverRun;
using tessel::testing::read_file;
using tessel::testing::run_driver;
using tessel::testing::run_driver_lines;
using tessel::testing::TempDir;
using tessel::testing::write_file;

// An array nested `levels` deep, as text (building it as a value would itself recurse).
std::string nested(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Text made by nested(kDeep) is 200,000 characters: 100,000 opening brackets, then as many closing
// ones.
constexpr std::size_t kDeep = 100000;

// WIFEXITED has to come first, because WEXITSTATUS means something only for a process that ended
// by itself. A driver killed by a signal, as after a stack overflow, fails the first half, and
// that is how a crash shows in these tests.
bool exited_normally(const DriverRun& run) { return WIFEXITED(run.exit_status) && WEXITSTATUS(run.exit_status) == 0; }

// A data home of its own for each test or case; env points the driver at it. The members build on
// each other, so their order matters: app needs dir, data_path needs app.
struct DataFolder {
  TempDir dir;
  fs::path app = dir / "com.pelmorant.tessel";
  fs::path data_path = app / "mi-taller.tessel";  // the default file: a start creates it
  std::map<std::string, std::string> env{{"XDG_DATA_HOME", dir.path().string()}};
  DataFolder() {
    fs::create_directories(app);
    fs::create_directories(data_path.parent_path());
  }
  // Names data_path explicitly as the data file. A test that wants no config.json, or a broken
  // one, leaves this call out.
  void configure() { write_file(app / "config.json", json{{"dbPath", data_path.string()}}.dump()); }
};

// Only the commands listed here are tried with deep arguments, so a new command has to be added by
// hand to be covered.
const std::vector<std::string> kCommands = {"workspace_bootstrap",
                                            "workspace_get_snapshot",
                                            "workspace_set_current_path",
                                            "workspace_get_default_path",
                                            "workspace_pick_save_path",
                                            "pdf_write_file",
                                            "pdf_write_temp_and_open",
                                            "workspace_pick_open_path",
                                            "workspace_open_current_folder",
                                            "backup_pick_folder",
                                            "backup_pick_open_path",
                                            "backup_create",
                                            "backup_restore",
                                            "workspace_save_schema",
                                            "workspace_release_lock",
                                            "read_image_bytes",
                                            "pdf_pick_save_path"};

// The answers are matched to the lines by position: 17 commands, one deep schema and one good call
// make 19 lines and must give 19 answers.
TEST(HostileJson, DeeplyNestedArgumentsAreRefusedByEveryCommand) {
  DataFolder f;
  const std::string deep = nested(kDeep);
  std::vector<std::string> lines;
  for (const auto& cmd : kCommands) {
    // A size of 1 means that only the opening brace is there, so the first key gets no comma. The
    // object stays open in the loop; the two braces added with the command name close the
    // arguments and then the call.
    std::string args = "{";
    // Each command gets all six keys, whether it takes them or not, so the same arguments serve
    // the whole list. One line is thus about 1.2 million characters long.
    for (const char* key : {"dbPath", "createIfMissing", "path", "bytes", "suggestedFileName", "schema"}) {
      if (args.size() > 1) args += ",";
      args += "\"" + std::string(key) + "\":" + deep;
    }
    lines.push_back("{\"cmd\":\"" + cmd + "\",\"args\":" + args + "}}");
  }
  // Here the depth starts further down, in a client's name inside a schema that is otherwise well
  // formed. The closing text ends, in order, the client, the list, data, schema, args and the
  // call.
  lines.push_back(
      "{\"cmd\":\"workspace_save_schema\",\"args\":{\"schema\":{\"schemaVersion\":1,\"data\":{\"clients\":[{"
      "\"name\":" +
      deep + "}]}}}}");
  // A good call at the end shows that the same process still reads and answers after 18 refusals.
  lines.push_back(R"({"cmd":"workspace_get_default_path","args":{}})");
  DriverRun run = run_driver_lines(lines, f.env);
  ASSERT_TRUE(exited_normally(run)) << "driver status " << run.exit_status;
  ASSERT_EQ(run.answers.size(), lines.size());
  // Stops before the last line, which is the good call. The error is asserted to be present before
  // it is read as text, since converting a missing one would throw.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    ASSERT_TRUE(run.answers[i].contains("error")) << i << ": " << run.answers[i];
    EXPECT_NE(run.answers[i]["error"].get<std::string>().find("recursion limit exceeded"), std::string::npos)
        << run.answers[i];
  }
  EXPECT_TRUE(run.answers.back().contains("value")) << run.answers.back();
  // Nothing ran: no data file was chosen or created.
  EXPECT_FALSE(fs::exists(f.app / "mi-taller.tessel"));
}

TEST(HostileJson, HugeLineOfOpenBracketsIsRefusedQuickly) {
  DataFolder f;
  // 20 << 20 is 20,971,520 brackets in one line, none of them closed. The text would be invalid at
  // any depth limit, so only the presence of an error is checked, not its wording.
  DriverRun run =
      run_driver_lines({std::string(20 << 20, '['), R"({"cmd":"workspace_get_default_path","args":{}})"}, f.env);
  ASSERT_TRUE(exited_normally(run)) << run.exit_status;
  ASSERT_EQ(run.answers.size(), 2u);
  EXPECT_TRUE(run.answers[0].contains("error"));
  EXPECT_TRUE(run.answers[1].contains("value"));
}

// A plain nlohmann parse keeps the last of two equal keys. Read that way, the second line would be
// a lock release, and so would the third; the final save would then show the loss.
TEST(HostileJson, CallWithARepeatedKeyIsRefusedAndDoesNothing) {
  DataFolder f;
  f.configure();
  const fs::path lock = f.data_path.string() + ".lock";
  const std::string base_schema =
      R"({"schemaVersion":1,"data":{"clients":[],"projects":[],"tasks":[],"members":[],"budgets":[],"budgetLines":[]}})";
  // The start comes first so that there is a lock to lose. The repeats stand at both levels: cmd
  // and args in the call itself, then dbPath inside the arguments.
  DriverRun run = run_driver_lines(
      {R"({"cmd":"workspace_bootstrap","args":{}})",
       R"({"cmd":"workspace_get_default_path","cmd":"workspace_release_lock"})",
       R"({"cmd":"workspace_release_lock","args":{},"args":{}})",
       R"({"cmd":"workspace_set_current_path","args":{"dbPath":"/nowhere/x.tessel","dbPath":"/nowhere/y.tessel","createIfMissing":true}})",
       R"({"cmd":"workspace_save_schema","args":{"schema":)" + base_schema + "}}"},
      f.env);
  ASSERT_TRUE(exited_normally(run));
  ASSERT_EQ(run.answers.size(), 5u);
  ASSERT_EQ(run.answers[0]["value"]["status"], "ok") << run.answers[0];
  for (int i : {1, 2, 3}) {
    ASSERT_TRUE(run.answers[i].contains("error")) << run.answers[i];
    EXPECT_NE(run.answers[i]["error"].get<std::string>().find("duplicate"), std::string::npos) << run.answers[i];
  }
  // The lock was not released: the session still saves.
  EXPECT_EQ(run.answers[4]["value"]["status"], "ok") << run.answers[4];
}

TEST(HostileJson, DeepOutsideFilesAtStartDoNotCrash) {
  const std::string deep = nested(90000);
  // prepare puts the deep file in place before the driver runs; status is what workspace_bootstrap
  // must then answer.
  struct Case {
    const char* name;
    std::function<void(DataFolder&)> prepare;
    const char* status;
  };
  // Only the data file itself may stop a start. Unreadable settings, configuration or an old lock
  // must still end in "ok".
  std::vector<Case> cases = {
      {"settings.json",
       [&](DataFolder& f) {
         f.configure();
         write_file(f.app / "settings.json", "{\"settings\":{\"backup_folder\":" + deep + "}}");
       },
       "ok"},
      {"config.json", [&](DataFolder& f) { write_file(f.app / "config.json", "{\"dbPath\":" + deep + "}"); }, "ok"},
      {"lock file",
       [&](DataFolder& f) {
         f.configure();
         // A first run creates a sound data file, so the lock is the only thing the second start
         // can stumble over.
         DriverRun created = run_driver({tessel::testing::driver_call("workspace_bootstrap")}, f.env);
         ASSERT_EQ(created.answers.at(0)["value"]["status"], "ok");
         const fs::path lock = f.data_path.string() + ".lock";
         write_file(lock, "{\"host\":" + deep + "}");
         // The age is part of the case: the start is expected to get past an unreadable lock that
         // is an hour old. A freshly written one is not tried here.
         fs::last_write_time(lock, fs::file_time_type::clock::now() - std::chrono::hours(1));
       },
       "ok"},
      {"old JSON data file",
       [&](DataFolder& f) {
         f.configure();
         write_file(f.data_path, "{\"schemaVersion\":1,\"data\":" + deep + "}");
       },
       "corrupt"},
  };
  for (auto& c : cases) {
    DataFolder f;
    c.prepare(f);
    // Empty when there is no data file yet. The value is compared only in the "corrupt" case,
    // where prepare has written the file.
    const std::string before = fs::exists(f.data_path) ? read_file(f.data_path) : "";
    DriverRun run = run_driver({tessel::testing::driver_call("workspace_bootstrap")}, f.env);
    ASSERT_TRUE(exited_normally(run)) << c.name << ": driver status " << run.exit_status;
    ASSERT_EQ(run.answers.size(), 1u) << c.name;
    EXPECT_EQ(run.answers[0]["value"]["status"], c.status) << c.name << ": " << run.answers[0];
    if (std::string(c.status) == "corrupt") {
      EXPECT_NE(run.answers[0]["value"]["statusMessage"].get<std::string>().find("recursion limit exceeded"),
                std::string::npos);
      EXPECT_EQ(read_file(f.data_path), before) << c.name;
    }
  }
}

TEST(HostileJson, DeepJsonBackupIsRefusedAndTheDataStays) {
  DataFolder f;
  f.configure();
  const fs::path backup = f.dir / "copia.json";
  write_file(backup, "{\"schemaVersion\":1,\"data\":" + nested(kDeep) + "}");
  // One process runs all three calls, so the snapshot at the end shows that the session opened by
  // the first call outlives the refused restore.
  DriverRun run = run_driver({tessel::testing::driver_call("workspace_bootstrap"),
                              tessel::testing::driver_call("backup_restore", {{"path", backup.string()}}),
                              tessel::testing::driver_call("workspace_get_snapshot")},
                             f.env);
  ASSERT_TRUE(exited_normally(run)) << run.exit_status;
  ASSERT_EQ(run.answers.size(), 3u);
  ASSERT_TRUE(run.answers[1].contains("error")) << run.answers[1];
  EXPECT_NE(run.answers[1]["error"].get<std::string>().find("recursion limit exceeded"), std::string::npos);
  EXPECT_EQ(run.answers[2]["value"]["status"], "ok");
}

}  // namespace
