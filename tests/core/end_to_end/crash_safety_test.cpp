// A process killed at any point of a restore or a backup must leave a data file that opens with
// either the old or the restored document, and a lock that the next start can take. The driver
// runs with a preloaded library that kills it (SIGKILL) just before its Nth file change, for N
// spread over every change the command makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "database/data_file.hpp"
#include "database/sqlite_file_copy.hpp"
#include "database/workspace_store.hpp"
#include "driver_process.hpp"
#include "lib/session/lock_file.hpp"
#include "model/storage_schema_json.hpp"
#include "test_support.hpp"
#include "workspace_fixtures.hpp"

namespace fs = std::filesystem;
using nlohmann::json;
using tessel::testing::driver_call;
using tessel::testing::DriverRun;
using tessel::testing::read_file;
using tessel::testing::run_driver;
using tessel::testing::ScopedEnv;
using tessel::testing::TempDir;
using tessel::testing::write_file;

namespace {

// The sanitized build starts each driver many times slower; the order of the file changes is
// the same in both builds, so the kill points run in the plain build only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

tessel::StorageSchema workspace_named(const std::string& client) {
  json clients = json::array({{{"id", "00000000-0000-4000-8000-000000000001"},
                               {"name", client},
                               {"createdAt", "2026-01-01T00:00:00.000Z"},
                               {"updatedAt", "2026-01-01T00:00:00.000Z"}}});
  return tessel::StorageSchema{1, tessel::testing::workspace_data(clients)};
}

// The client's name in the data file, or a text saying why it could not be read.
std::string client_on_disk(const fs::path& data_path) {
  if (!fs::exists(data_path)) return "<missing>";
  if (auto checked = tessel::quick_check_database_file(data_path); !checked)
    return "<damaged: " + checked.error() + ">";
  auto connection = tessel::open_connection(data_path);
  if (!connection) return "<unopenable>";
  auto loaded = tessel::load_workspace(connection.value());
  if (!loaded) return "<unloadable>";
  const json doc = tessel::storage_schema_to_json(loaded.value());
  return doc["data"]["clients"].empty() ? "<empty>" : doc["data"]["clients"][0]["name"].get<std::string>();
}

void copy_tree(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

// N spread evenly over 1..total, the last one included, in an order that covers the whole
// run early: every other point of a halving stride (the first, the middle, the quarters, ...).
std::vector<long> kill_points(long total, long how_many) {
  std::set<long> points;
  for (long i = 1; i <= how_many; ++i) points.insert(std::max(1L, total * i / how_many));
  const std::vector<long> sorted(points.begin(), points.end());
  std::vector<long> ordered;
  std::vector<bool> taken(sorted.size(), false);
  for (std::size_t step = std::bit_floor(sorted.size()); step >= 1; step /= 2) {
    for (std::size_t i = 0; i < sorted.size(); i += step) {
      if (!taken[i]) ordered.push_back(sorted[i]);
      taken[i] = true;
    }
  }
  return ordered;
}

// Of each list of kill points, at least kMinPoints are tried, then more while its time budget
// lasts: a loaded machine tries fewer of them (the list's order spreads them over the whole
// run) instead of taking minutes; a quiet one tries them all.
constexpr std::size_t kMinPoints = 6;
constexpr auto kPointsBudget = std::chrono::seconds(8);

class PointBudget {
 public:
  bool more() { return tried_++ < kMinPoints || std::chrono::steady_clock::now() < end_; }

 private:
  std::chrono::steady_clock::time_point end_ = std::chrono::steady_clock::now() + kPointsBudget;
  std::size_t tried_ = 0;
};

struct CrashFixture {
  // tmpfs where there is one: the test is about the order of the changes, not the disk.
  ScopedEnv tmp{"TMPDIR", fs::is_directory("/dev/shm") ? std::optional<std::string>("/dev/shm") : std::nullopt};
  TempDir dir;
  fs::path work = dir / "work";
  fs::path pristine = dir / "pristine";
  fs::path data_path = work / "taller" / "mi-taller.tessel";
  fs::path backup_path = work / "copias" / "old.tesselbackup";
  fs::path json_backup_path = work / "copias" / "older.json";
  std::map<std::string, std::string> env;

  CrashFixture() {
    fs::create_directories(work / "com.pelmorant.tessel");
    fs::create_directories(data_path.parent_path());
    fs::create_directories(backup_path.parent_path());
    write_file(work / "com.pelmorant.tessel" / "config.json", json({{"dbPath", data_path.string()}}).dump(2));
    write_file(work / "com.pelmorant.tessel" / "settings.json",
               json({{"settings", {{"backup_folder", (work / "copias").string()}}}}).dump());
    save_as("Antes");
    EXPECT_TRUE(tessel::copy_database_file(data_path, backup_path));
    save_as("Ahora");
    write_file(json_backup_path, tessel::storage_schema_to_text(workspace_named("Json")));
    copy_tree(work, pristine);
    env["XDG_DATA_HOME"] = work.string();
  }
  void save_as(const std::string& name) {
    auto connection = tessel::open_connection(data_path);
    ASSERT_TRUE(connection);
    ASSERT_TRUE(tessel::save_workspace(connection.value(), workspace_named(name)));
  }
  fs::path lock_path() const { return fs::path(data_path.string() + ".lock"); }

  std::map<std::string, std::string> preload_env(bool names_only) const {
    auto e = env;
    e["LD_PRELOAD"] = TESSEL_KILL_AFTER_PATH;
    e["ASAN_OPTIONS"] = "verify_asan_link_order=0:detect_leaks=0";
    if (names_only) e["TESSEL_KILL_NAMES"] = "1";
    return e;
  }
  // Runs the call to its end in a fresh copy of the fixture, counting its file changes.
  DriverRun run_counted(const std::vector<json>& calls, bool names_only, long* count) {
    copy_tree(pristine, work);
    auto e = preload_env(names_only);
    e["TESSEL_COUNT_FILE"] = (dir / "count").string();
    DriverRun run = run_driver(calls, e);
    *count = std::stol(read_file(dir / "count"));
    return run;
  }
  DriverRun run_killed_at(const std::vector<json>& calls, bool names_only, long at) {
    copy_tree(pristine, work);
    auto e = preload_env(names_only);
    e["TESSEL_KILL_AT"] = std::to_string(at);
    return run_driver(calls, e);
  }
  // A lock file left by a killed process is absent, or whole, or empty/unreadable (which the
  // next start deletes); never the record of another process.
  void expect_lock_consistent(const std::string& where) {
    if (!fs::exists(lock_path())) return;
    const std::string bytes = read_file(lock_path());
    if (bytes.empty()) return;
    auto record = tessel::lock_file_data_from_json(bytes);
    ASSERT_TRUE(record) << where << ": lock file is neither empty nor a record: " << bytes;
  }
};

}  // namespace

TEST(CrashSafety, RestoreKilledAtAnyStepLeavesOldOrRestoredData) {
  if (kSanitized) GTEST_SKIP() << "kill points run in the plain build";
  for (const bool from_json : {false, true}) {
    CrashFixture f;
    const fs::path source = from_json ? f.json_backup_path : f.backup_path;
    const std::string restored = from_json ? "Json" : "Antes";
    const json call = driver_call("backup_restore", {{"path", source.string()}});

    // Every step that creates, renames or removes a file, then a spread of the writes between.
    for (const bool names_only : {true, false}) {
      long total = 0;
      DriverRun full = f.run_counted({call}, names_only, &total);
      ASSERT_EQ(full.answers.size(), 1u);
      ASSERT_EQ(full.answers[0]["value"]["statusMessage"], "Copia restaurada") << full.answers[0];
      ASSERT_EQ(client_on_disk(f.data_path), restored);
      ASSERT_GT(total, 5);

      PointBudget budget;
      for (long at : kill_points(total, names_only ? total : 8)) {
        if (!budget.more()) break;
        DriverRun run = f.run_killed_at({call}, names_only, at);
        const std::string where = std::string(from_json ? "json " : "") + "restore killed at " +
                                  (names_only ? "name change " : "change ") + std::to_string(at) + " of " +
                                  std::to_string(total);
        if (!run.killed()) continue;  // fewer changes this time: nothing to check
        const std::string found = client_on_disk(f.data_path);
        EXPECT_TRUE(found == "Ahora" || found == restored) << where << ": " << found;
        f.expect_lock_consistent(where);

        // The next start takes over and restores again.
        DriverRun again = run_driver({call}, f.env);
        ASSERT_EQ(again.answers.size(), 1u) << where;
        EXPECT_EQ(again.answers[0]["value"]["statusMessage"], "Copia restaurada") << where << ": " << again.answers[0];
        EXPECT_EQ(client_on_disk(f.data_path), restored) << where;
      }
    }
  }
}

TEST(CrashSafety, BackupKilledAtAnyStepLeavesDataAndEveryFinishedBackupWhole) {
  if (kSanitized) GTEST_SKIP() << "kill points run in the plain build";
  CrashFixture f;
  // Only the session's own data file is backed up: the start comes first.
  const std::vector<json> call = {driver_call("workspace_bootstrap"), driver_call("backup_create")};
  for (const bool names_only : {true, false}) {
    long total = 0;
    DriverRun full = f.run_counted(call, names_only, &total);
    ASSERT_EQ(full.answers.size(), 2u);
    ASSERT_TRUE(full.answers[1].contains("value")) << full.answers[1];
    ASSERT_GT(total, 3);

    PointBudget budget;
    for (long at : kill_points(total, names_only ? total : 6)) {
      if (!budget.more()) break;
      DriverRun run = f.run_killed_at(call, names_only, at);
      const std::string where = std::string("backup killed at ") + (names_only ? "name change " : "change ") +
                                std::to_string(at) + " of " + std::to_string(total);
      if (!run.killed()) continue;
      EXPECT_EQ(client_on_disk(f.data_path), "Ahora") << where;
      f.expect_lock_consistent(where);
      // A backup under its final name is always complete.
      for (const auto& entry : fs::directory_iterator(f.work / "copias")) {
        const std::string name = entry.path().filename().string();
        const bool finished = name.rfind("tessel_", 0) == 0 && entry.path().extension() == ".tesselbackup";
        if (finished) {
          EXPECT_EQ(client_on_disk(entry.path()), "Ahora") << where << ": " << name;
        }
      }
      DriverRun again = run_driver(call, f.env);
      ASSERT_EQ(again.answers.size(), 2u) << where;
      EXPECT_TRUE(again.answers[1].contains("value")) << where << ": " << again.answers[1];
    }
  }
}

// A start killed at any step while it converts an old JSON data file, or while it creates the
// data file for the first time, leaves the old document or a whole data file: the next start
// opens the data, never an empty workspace in its place.
TEST(CrashSafety, StartKilledWhileMakingTheDataFileLeavesTheDataOrNothing) {
  if (kSanitized) GTEST_SKIP() << "kill points run in the plain build";
  for (const bool from_json : {true, false}) {
    CrashFixture f;
    const fs::path app = f.work / "com.pelmorant.tessel";
    fs::path data_path = f.data_path;
    if (from_json) {
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(data_path.string() + suffix);
      write_file(data_path, tessel::storage_schema_to_text(workspace_named("Json")));
    } else {
      data_path = app / "mi-taller.tessel";
      write_file(app / "config.json", json({{"dbPath", data_path.string()}}).dump(2));
    }
    copy_tree(f.work, f.pristine);
    const std::string expected = from_json ? "Json" : "<empty>";
    const json call = driver_call("workspace_bootstrap");

    for (const bool names_only : {true, false}) {
      long total = 0;
      DriverRun full = f.run_counted({call}, names_only, &total);
      ASSERT_EQ(full.answers.size(), 1u);
      ASSERT_EQ(full.answers[0]["value"]["status"], "ok") << full.answers[0];
      ASSERT_EQ(client_on_disk(data_path), expected);

      PointBudget budget;
      for (long at : kill_points(total, names_only ? total : 8)) {
        if (!budget.more()) break;
        DriverRun run = f.run_killed_at({call}, names_only, at);
        const std::string where = std::string(from_json ? "import" : "creation") + " killed at " +
                                  (names_only ? "name change " : "change ") + std::to_string(at) + " of " +
                                  std::to_string(total);
        if (!run.killed()) continue;
        if (from_json) {
          // Either still the document, or the finished data file.
          const std::string head = fs::exists(data_path) ? read_file(data_path).substr(0, 1) : "";
          if (head != "{") {
            EXPECT_EQ(client_on_disk(data_path), expected) << where;
          }
        } else if (fs::exists(data_path)) {
          EXPECT_EQ(client_on_disk(data_path), expected) << where;
        }
        DriverRun again = run_driver({call}, f.env);
        ASSERT_EQ(again.answers.size(), 1u) << where;
        EXPECT_EQ(again.answers[0]["value"]["status"], "ok") << where << ": " << again.answers[0];
        EXPECT_EQ(client_on_disk(data_path), expected) << where;
      }
    }
  }
}
