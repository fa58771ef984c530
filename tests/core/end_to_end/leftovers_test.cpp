// What interrupted restores, backups, saves and starts leave behind is removed at the next
// successful open; fresh files (possibly still being written) and other files stay.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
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
using tessel::testing::run_driver;
using tessel::testing::TempDir;
using tessel::testing::write_file;

void make_old(const fs::path& path) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

TEST(Leftovers, TheProgramsOwnOldTemporaryFilesGoAtTheNextOpen) {
  TempDir home;
  const fs::path app = home / "com.pelmorant.tessel";
  const fs::path data = app / "mi-taller.tessel";
  const fs::path backups = home / "copias";
  fs::create_directories(app);
  fs::create_directories(backups);
  write_file(app / "config.json", json{{"dbPath", data.string()}}.dump());
  write_file(app / "settings.json",
             json{{"settings",
                   {{"backup_folder", backups.string()}, {"last_auto_backup_at", tessel::testing::utc_now_text()}}}}
                 .dump());
  const std::map<std::string, std::string> env{{"XDG_DATA_HOME", home.path().string()}};
  ASSERT_EQ(run_driver({driver_call("workspace_bootstrap")}, env).answers.at(0)["value"]["status"], "ok");

  const std::string u = "0b6a3c52-9d1e-4f7a-8c2b-5e4d3f2a1b0c";
  std::vector<fs::path> leftovers = {data.string() + ".restore-" + u,
                                     data.string() + ".restore-" + u + "-wal",
                                     data.string() + ".restore-" + u + "-shm",
                                     data.string() + ".bak-" + u,
                                     data.string() + ".tmp-copy-" + u,
                                     data.string() + ".new-" + u,
                                     data.string() + ".import-" + u,
                                     data.string() + ".import-" + u + "-journal",
                                     data.string() + ".lock.tmp-" + u,
                                     data.string() + ".lock.stale-" + u,
                                     backups / ("tessel_20260101_101010.tesselbackup.tmp-" + u),
                                     backups / ("tessel_20260101_101010.tesselbackup.tmp-" + u + "-journal"),
                                     backups / ("tessel_20260101_101010.tesseldamaged.tmp-" + u + "-wal")};
  // Unfinished replacements of whole files (config.json, settings.json, the program by its
  // update) beside the data file and beside the program; a name of this run's own.
  const std::string mine = u.substr(0, 6) + std::to_string(10 + ::getpid() % 90);
  const fs::path program_leftover = fs::path(TESSEL_DRIVER_PATH).parent_path() / (".tessel-" + mine + ".tmp");
  const std::vector<fs::path> replacements = {app / (".tessel-" + mine + ".tmp"), program_leftover};
  leftovers.insert(leftovers.end(), replacements.begin(), replacements.end());
  const std::vector<fs::path> kept = {app / ".tessel-notas.tmp",           // not a name the program makes
                                      data.string() + ".json.bak",         // the imported document, kept on purpose
                                      app / ("otro.tessel.restore-" + u),  // another data file's
                                      backups / "tessel_20260101_101010.tesselbackup",   // a finished backup
                                      backups / "tessel_20260101_101010.tesseldamaged",  // a kept damaged file
                                      backups / "notas.txt"};
  for (const auto& p : leftovers) {
    write_file(p, "x");
    make_old(p);
  }
  for (const auto& p : kept) {
    write_file(p, "x");
    make_old(p);
  }
  // Just written: another program may be in the middle of it.
  const fs::path fresh = data.string() + ".restore-" + std::string(u).replace(0, 1, "f");
  write_file(fresh, "x");
  const fs::path fresh_replacement = app / ".tessel-fedcba98.tmp";
  write_file(fresh_replacement, "x");

  DriverRun run = run_driver({driver_call("workspace_bootstrap")}, env);
  ASSERT_EQ(run.answers.at(0)["value"]["status"], "ok") << run.answers.at(0);
  for (const auto& p : leftovers) EXPECT_FALSE(fs::exists(p)) << p;
  for (const auto& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(fresh_replacement));
  fs::remove(program_leftover);
  EXPECT_TRUE(fs::exists(data));
}

}  // namespace
