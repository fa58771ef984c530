// Several programs starting on the same data file at the same moment: exactly one gets the
// lock, every other one is told who holds it. Real driver processes, real lock files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_process.hpp"
#include "driver_session.hpp"
#include "test_support.hpp"
#include "workspace_fixtures.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tessel::testing::DriverSession;
using tessel::testing::ScopedEnv;
using tessel::testing::TempDir;
using tessel::testing::write_file;

// One round: `n` drivers already running, each asked to start within the same instant.
void race(int n, int round, bool fresh_file) {
  TempDir home;
  const fs::path app = home / "com.pelmorant.tessel";
  fs::create_directories(app);
  const fs::path data_path = app / "mi-taller.tessel";
  write_file(app / "config.json", json{{"dbPath", data_path.string()}}.dump());
  // A daily backup made a moment ago: the starts do nothing but open and lock.
  write_file(app / "settings.json",
             json{{"settings", {{"last_auto_backup_at", tessel::testing::utc_now_text()}}}}.dump());
  if (!fresh_file) {
    DriverSession creator(home.path().string());
    ASSERT_EQ(creator.call("workspace_bootstrap")["value"]["status"], "ok");
  }

  std::vector<std::unique_ptr<DriverSession>> drivers;
  for (int i = 0; i < n; ++i) drivers.push_back(std::make_unique<DriverSession>(home.path().string()));
  // A harmless call first, so that every process is up and waiting before the race starts.
  for (auto& d : drivers) ASSERT_TRUE(d->call("workspace_get_default_path").contains("value"));
  for (auto& d : drivers) d->send("workspace_bootstrap");

  int winners = 0;
  pid_t winner = -1;
  std::vector<json> answers;
  for (auto& d : drivers) {
    answers.push_back(d->receive()["value"]);
    if (answers.back()["status"] == "ok") {
      ++winners;
      winner = d->pid();
    }
  }
  ASSERT_EQ(winners, 1) << n << " drivers, round " << round << ": " << json(answers).dump();
  for (const auto& a : answers) {
    if (a["status"] == "ok") continue;
    EXPECT_EQ(a["status"], "blocked") << a;
    EXPECT_EQ(a["lockInfo"]["pid"], winner) << a;
  }
  // The winner's lock holds: it saves, the others are refused (checked every tenth round).
  if (round % 10 != 0) return;
  for (auto& d : drivers) {
    json saved = d->call("workspace_save_schema", {{"schema", tessel::testing::workspace_schema()}});
    EXPECT_EQ(saved["value"]["status"], d->pid() == winner ? "ok" : "blocked") << saved;
  }
}

// tmpfs where there is one: the race is about the order of file changes, not the disk.
std::optional<std::string> fast_temp() {
  return fs::is_directory("/dev/shm") ? std::optional<std::string>("/dev/shm") : std::nullopt;
}

// Races `n` drivers round after round: at least kMinRounds, then more while the time budget
// lasts, up to kMaxRounds. A loaded machine (or the sanitized build) runs fewer rounds, never
// for minutes; a quiet one runs them all.
constexpr int kMinRounds = 8;
constexpr int kMaxRounds = 100;
constexpr auto kRaceBudget = std::chrono::seconds(20);

void race_rounds(int n) {
  ScopedEnv tmp{"TMPDIR", fast_temp()};
  const auto end = std::chrono::steady_clock::now() + kRaceBudget;
  int round = 0;
  for (; round < kMaxRounds && (round < kMinRounds || std::chrono::steady_clock::now() < end); ++round) {
    race(n, round, round % 2 == 0);
    if (::testing::Test::HasFatalFailure()) return;
  }
  ::testing::Test::RecordProperty("rounds", round);
}

TEST(LockRace, ExactlyOneOfTwoSimultaneousStartsGetsTheLock) { race_rounds(2); }

TEST(LockRace, ExactlyOneOfFourSimultaneousStartsGetsTheLock) { race_rounds(4); }

}  // namespace

namespace {

using tessel::testing::DriverLaunch;
using tessel::testing::DriverRun;
using tessel::testing::permissions_apply;
using tessel::testing::read_file;
using tessel::testing::run_driver;

// A lock that cannot be read proves nothing about its holder: it is reported, never deleted.
TEST(LockFileOnDisk, ALockThatCannotBeReadIsLeftAndReported) {
  if (!permissions_apply()) GTEST_SKIP() << "no unprivileged user to run the driver as";
  TempDir home;
  const fs::path app = home / "com.pelmorant.tessel";
  fs::create_directories(app);
  const fs::path data_path = app / "mi-taller.tessel";
  write_file(app / "config.json", json{{"dbPath", data_path.string()}}.dump());
  const std::map<std::string, std::string> env{{"XDG_DATA_HOME", home.path().string()}};
  ASSERT_EQ(run_driver({tessel::testing::driver_call("workspace_bootstrap")}, env).answers.at(0)["value"]["status"],
            "ok");
  // Everyone may work in the folder and on the data file; only the lock is unreadable.
  for (const auto& p : {home.path(), app}) fs::permissions(p, fs::perms::all);
  for (const auto& entry : fs::directory_iterator(app)) fs::permissions(entry.path(), fs::perms::all);

  const fs::path lock = data_path.string() + ".lock";
  const std::string record = R"({"username":"ana","host":"OTRO-PC","acquired":"2020-01-01T00:00:00+00:00",)"
                             R"("appVersion":"1.6.2","pid":1,"ownerToken":"foreign"})";
  write_file(lock, record);
  fs::permissions(lock, fs::perms::none);
  DriverRun run =
      run_driver({tessel::testing::driver_call("workspace_bootstrap")}, env, DriverLaunch{true, std::nullopt});
  ASSERT_EQ(run.answers.size(), 1u);
  EXPECT_EQ(run.answers[0]["value"]["status"], "permission") << run.answers[0];
  EXPECT_EQ(run.answers[0]["value"]["statusMessage"], "Sin permisos") << run.answers[0];
  fs::permissions(lock, fs::perms::owner_read);
  EXPECT_EQ(read_file(lock), record);

  // A folder in the lock file's place: a clear error, and the folder stays.
  fs::remove(lock);
  fs::create_directories(lock / "inside");
  run = run_driver({tessel::testing::driver_call("workspace_bootstrap")}, env);
  ASSERT_EQ(run.answers.size(), 1u);
  EXPECT_EQ(run.answers[0]["value"]["status"], "permission") << run.answers[0];
  EXPECT_NE(run.answers[0]["value"]["statusMessage"].get<std::string>().find("carpeta"), std::string::npos)
      << run.answers[0];
  EXPECT_TRUE(fs::is_directory(lock / "inside"));
}

}  // namespace
