// Paths from the interface, through real driver processes: one with a control character names
// no file and is refused by every command that takes a path; a document is written to the file
// the user named, and only if the user may write it.
#include <gtest/gtest.h>

#include <unistd.h>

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
using tessel::testing::DriverLaunch;
using tessel::testing::DriverRun;
using tessel::testing::permissions_apply;
using tessel::testing::read_file;
using tessel::testing::run_driver;
using tessel::testing::TempDir;
using tessel::testing::write_file;

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(FilePaths, APathWithAControlCharacterIsRefusedByEveryCommandThatTakesOne) {
  TempDir home;
  const fs::path folder = home / "docs";
  fs::create_directories(folder);
  const fs::path victim = folder / "victim.sh";
  write_file(victim, "#!/bin/sh\necho hola\n");
  const std::map<std::string, std::string> env{{"XDG_DATA_HOME", (home / "data").string()}};

  struct Command {
    const char* name;
    const char* key;
    json other_args;
  };
  const std::vector<Command> commands = {
      {"workspace_set_current_path", "dbPath", {{"createIfMissing", true}}},
      {"backup_restore", "path", json::object()},
      {"pdf_write_file", "path", {{"bytes", json::array({37, 80, 68, 70})}}},
      {"pdf_write_temp_and_open", "suggestedFileName", {{"bytes", json::array({37, 80, 68, 70})}}},
      {"read_image_bytes", "path", json::object()},
  };
  const std::string base = victim.string();
  const std::vector<std::string> paths = {base + std::string(1, '\0') + ".pdf", base + "\n.pdf", base + "\t.pdf",
                                          base + "\x7f.pdf", base + "\xc2\x85.pdf"};
  std::vector<json> calls;
  std::vector<std::string> expected;
  for (const auto& command : commands) {
    for (const auto& path : paths) {
      json args = command.other_args;
      args[command.key] = path;
      calls.push_back(driver_call(command.name, args));
      expected.push_back(std::string("invalid args `") + command.key + "` for command `" + command.name +
                         "`: a path may not hold control characters");
    }
  }
  DriverRun run = run_driver(calls, env);
  ASSERT_EQ(run.answers.size(), calls.size());
  for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(run.answers[i]["error"], expected[i]) << calls[i].dump();
  EXPECT_EQ(read_file(victim), "#!/bin/sh\necho hola\n");
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"victim.sh"});
}

TEST(FilePaths, ADocumentIsWrittenToTheFileTheUserNamedAndOnlyIfTheUserMayWriteIt) {
  if (!permissions_apply()) GTEST_SKIP() << "no unprivileged user to run the driver as";
  TempDir home;
  const fs::path folder = home / "docs";
  const fs::path elsewhere = home / "destino";
  for (const auto& f : {folder, elsewhere}) fs::create_directories(f);
  // A folder where everyone may create and rename files.
  for (const auto& p : {home.path(), folder, elsewhere}) fs::permissions(p, fs::perms::all);

  const fs::path read_only = folder / "solo-lectura.pdf";
  write_file(read_only, "OLD READ-ONLY");
  fs::permissions(read_only, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Another user's file, which the driver's user may read but not write (when the test runs as
  // root, the driver runs as another user and every file made here is someone else's).
  const fs::path foreign = folder / "de-otro.pdf";
  write_file(foreign, "OLD FOREIGN");
  fs::permissions(foreign,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  const fs::path target = elsewhere / "real.pdf";
  write_file(target, "OLD TARGET");
  fs::permissions(target, fs::perms::all);
  fs::create_symlink(target, folder / "enlace.pdf");
  fs::create_symlink("../destino/creado.pdf", folder / "nuevo.pdf");

  const json bytes = json::array({37, 80, 68, 70});
  std::vector<json> calls;
  for (const char* name : {"solo-lectura.pdf", "de-otro.pdf", "enlace.pdf", "nuevo.pdf"})
    calls.push_back(driver_call("pdf_write_file", {{"path", (folder / name).string()}, {"bytes", bytes}}));
  DriverRun run = run_driver(calls, {{"XDG_DATA_HOME", (home / "data").string()}}, DriverLaunch{true, std::nullopt});
  ASSERT_EQ(run.answers.size(), calls.size());

  EXPECT_EQ(run.answers[0]["error"], "Permission denied (os error 13)") << run.answers[0];
  EXPECT_EQ(read_file(read_only), "OLD READ-ONLY");
  if (geteuid() == 0) {
    EXPECT_EQ(run.answers[1]["error"], "Permission denied (os error 13)") << run.answers[1];
    EXPECT_EQ(read_file(foreign), "OLD FOREIGN");
  }
  // Through a link: the file it points at, and the link stays a link.
  for (std::size_t i : {2u, 3u}) EXPECT_TRUE(run.answers[i].contains("value")) << run.answers[i];
  EXPECT_TRUE(fs::is_symlink(folder / "enlace.pdf"));
  EXPECT_EQ(read_file(target), "%PDF");
  EXPECT_TRUE(fs::is_symlink(folder / "nuevo.pdf"));
  EXPECT_EQ(read_file(elsewhere / "creado.pdf"), "%PDF");
  // Nothing else was made or replaced.
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"de-otro.pdf", "enlace.pdf", "nuevo.pdf", "solo-lectura.pdf"}));
  EXPECT_EQ(names_in(elsewhere), (std::vector<std::string>{"creado.pdf", "real.pdf"}));
}

}  // namespace
