// Files that are not (or not quite) this program's data files, opened by real driver processes:
// they are refused and left byte for byte as they were; a data file the user may read but not
// write answers `permission` and leaves nothing new beside it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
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
using tessel::testing::driver_call;
using tessel::testing::DriverLaunch;
using tessel::testing::DriverRun;
using tessel::testing::permissions_apply;
using tessel::testing::read_file;
using tessel::testing::run_driver;
using tessel::testing::TempDir;
using tessel::testing::write_file;

// Ids and names come from the index alone, so equal counts give equal documents: a count of 2
// gives client-0 and client-1, and 0 gives a schema with an empty client list.
json schema_with_clients(int count) {
  json clients = json::array();
  for (int i = 0; i < count; ++i) {
    clients.push_back({{"id", "client-" + std::to_string(i)},
                       {"name", "Cliente " + std::to_string(i)},
                       {"createdAt", "2026-01-01T00:00:00.000Z"},
                       {"updatedAt", "2026-01-01T00:00:00.000Z"}});
  }
  return tessel::testing::workspace_schema(clients);
}

// Runs the statements on a connection of its own, outside the driver, and closes it before
// returning. sqlite3_open creates a missing file, so the same helper both builds new databases and
// alters existing ones. It returns void because the ASSERT macros need that.
void sql(const fs::path& path, const std::string& statements) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A home folder of its own for one driver setup. The members are initialised in the order they are
// declared, so `home` has to stay first: `app`, `data_path` and `env` are built from it.
// config.json is written in the constructor, before any driver starts, so that a bootstrap goes to
// `data_path`.
struct Folder {
  TempDir home;
  fs::path app = home / "com.pelmorant.tessel";
  fs::path data_path = app / "mi-taller.tessel";
  std::map<std::string, std::string> env{{"XDG_DATA_HOME", home.path().string()}};
  Folder() {
    fs::create_directories(app);
    write_file(app / "config.json", json{{"dbPath", data_path.string()}}.dump());
  }
  // A data file of ours holding `clients` clients, closed cleanly.
  void make_data_file(int clients) {
    // Both calls run in one process: the bootstrap makes the file and the save fills it. Answer 1
    // is therefore the save's, and `at` throws if the driver stopped before giving it.
    DriverRun run = run_driver({driver_call("workspace_bootstrap"),
                                driver_call("workspace_save_schema", {{"schema", schema_with_clients(clients)}})},
                               env);
    ASSERT_EQ(run.answers.at(1)["value"]["status"], "ok") << run.answers.at(1);
  }
  // With createIfMissing false, a wrong path cannot pass by having a new file made. If no answer
  // came, the result is a null json; callers keep it non-const, so looking up "status" in it gives
  // null and the comparison fails instead of the test crashing.
  json open(const fs::path& path, DriverLaunch launch = {}) {
    DriverRun run =
        run_driver({driver_call("workspace_set_current_path", {{"dbPath", path.string()}, {"createIfMissing", false}})},
                   env, launch);
    EXPECT_EQ(run.answers.size(), 1u);
    return run.answers.empty() ? json() : run.answers[0]["value"];
  }
  // Sorted because a directory iterator gives no fixed order and the callers compare the whole
  // list.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(app)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST(ForeignFiles, AStrayWriteAheadLogOfAnotherDatabaseIsRefusedAndTheRecordsStay) {
  Folder f;
  f.make_data_file(300);
  // Another database's log, left under our file's companion name.
  const fs::path other = f.home / "other.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  // With automatic checkpoints off, the table and its row stay in the -wal file. The copy must be
  // made while this connection is open, since closing the last connection moves the log into the
  // database and deletes it.
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE things(x);"
                         "INSERT INTO things VALUES (1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  fs::copy_file(other.string() + "-wal", f.data_path.string() + "-wal");
  sqlite3_close(db);
  // Both files are read after the stray log is in place and before the driver starts, so any byte
  // the refused start changed would show.
  const std::string data_before = read_file(f.data_path);
  const std::string wal_before = read_file(f.data_path.string() + "-wal");

  DriverRun run = run_driver({driver_call("workspace_bootstrap")}, f.env);
  ASSERT_EQ(run.answers.size(), 1u);
  EXPECT_EQ(run.answers[0]["value"]["status"], "corrupt") << run.answers[0];
  EXPECT_EQ(read_file(f.data_path), data_before);
  EXPECT_EQ(read_file(f.data_path.string() + "-wal"), wal_before);

  // Without the stray log the file opens with every record.
  fs::remove(f.data_path.string() + "-wal");
  // The refused start may or may not have left this file; `remove` just returns false when there
  // is none.
  fs::remove(f.data_path.string() + "-shm");
  run = run_driver({driver_call("workspace_bootstrap")}, f.env);
  ASSERT_EQ(run.answers.size(), 1u);
  EXPECT_EQ(run.answers[0]["value"]["status"], "ok");
  EXPECT_EQ(run.answers[0]["value"]["schema"]["data"]["clients"].size(), 300u);
}

// A re-open of the session's own file, which no one else has touched since it was looked at,
// reads it straight away; anything else done to the file in between has it looked at again.
TEST(ForeignFiles, TheSessionsOwnFileIsLookedAtAgainOnceAnythingElseTouchedIt) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> change;
  };
  const std::vector<Case> cases = {
      {"a column dropped by another program",
       [](const fs::path& path) { sql(path, "ALTER TABLE members DROP COLUMN role;"); }},
      {"the file replaced by another database",
       [](const fs::path& path) {
         // Built and closed under another name in the same folder, then renamed over the data
         // file, so the running session finds a complete but different database at its path.
         const fs::path other = path.parent_path() / "otro.tessel";
         sql(other, "CREATE TABLE clients(id TEXT PRIMARY KEY, nombre TEXT); CREATE TABLE projects(id TEXT);");
         fs::rename(other, path);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folder f;
    f.make_data_file(3);
    // One process answers all the calls of a case, unlike `run_driver`, which is given its calls
    // up front. The file has to change between two answers of the same session, while it still
    // holds what it read.
    tessel::testing::DriverSession driver(f.home.path().string());
    ASSERT_EQ(driver.call("workspace_bootstrap")["value"]["status"], "ok");
    json saved = driver.call("workspace_save_schema", {{"schema", schema_with_clients(2)}});
    ASSERT_EQ(saved["value"]["status"], "ok") << saved;
    json again = driver.call("workspace_get_snapshot");
    ASSERT_EQ(again["value"]["status"], "ok") << again;
    // Before the outside change, a load gives exactly the schema the save answered with, so the
    // refusal below can only come from that change.
    EXPECT_EQ(again["value"]["schema"], saved["value"]["schema"]);

    c.change(f.data_path);
    // Taken after the change: the file must stay as the other program left it, not as the session
    // saved it.
    const std::string before = read_file(f.data_path);
    json refused = driver.call("workspace_get_snapshot");
    EXPECT_EQ(refused["value"]["status"], "corrupt") << refused;
    // Both cases end in this message, as each leaves a table without a column the driver looks
    // for: `role` in members, or those missing from the replacement's clients and projects.
    EXPECT_NE(refused["value"]["statusMessage"].get<std::string>().find("no tiene la columna"), std::string::npos)
        << refused;
    // Compared inside EXPECT_TRUE, so a failure prints the sentence and not two binary files.
    EXPECT_TRUE(read_file(f.data_path) == before) << "the file is left as it was";
  }
}

TEST(ForeignFiles, DatabasesThatAreNotOursAreRefusedUntouched) {
  struct Case {
    const char* name;
    const char* statements;
  };
  const std::vector<Case> cases = {
      {"another program's database",
       "CREATE TABLE things(id INTEGER PRIMARY KEY, label TEXT); INSERT INTO things "
       "VALUES (1, 'uno');"},
      {"clients of other columns",
       "CREATE TABLE clients(id TEXT PRIMARY KEY, nombre TEXT); CREATE TABLE projects(id "
       "TEXT PRIMARY KEY); INSERT INTO clients VALUES ('a', 'Ana');"},
  };
  for (const auto& c : cases) {
    Folder f;
    const fs::path file = f.app / "ajeno.tessel";
    sql(file, c.statements);
    const std::string before = read_file(file);
    json answer = f.open(file);
    EXPECT_EQ(answer["status"], "corrupt") << c.name << ": " << answer;
    EXPECT_EQ(read_file(file), before) << c.name;
    // The exact list also shows that the refusal left no lock, log or journal beside the file and
    // did not create the default data file.
    EXPECT_EQ(f.names(), (std::vector<std::string>{"ajeno.tessel", "config.json"}))
        << c.name << ": " << json(f.names()).dump();
  }

  // A database without any table is an empty data file: it is adopted.
  Folder f;
  const fs::path empty = f.app / "vacio.tessel";
  // Setting user_version makes SQLite write the header page, so the file has content but no
  // tables. A file of zero bytes would be a different case.
  sql(empty, "PRAGMA user_version = 1;");
  EXPECT_EQ(f.open(empty)["status"], "ok");
}

TEST(ForeignFiles, AReadOnlyDataFileAnswersPermissionAndLeavesNothingBeside) {
  if (!tessel::testing::permissions_apply()) GTEST_SKIP() << "no unprivileged user to run the driver as";
  Folder f;
  f.make_data_file(2);
  // The folder is everyone's; the data file may be read but not written.
  for (const auto& p : {f.home.path(), f.app}) fs::permissions(p, fs::perms::all);
  // The driver's user needs the folder and config.json open to it, so that the data file's own
  // mode is the one thing that can cause the refusal.
  fs::permissions(f.app / "config.json", fs::perms::all);
  fs::permissions(f.data_path,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // Run as root, the test owns the file and the driver is another user, for whom the mode above is
  // already read-only. Otherwise the driver's user is the owner, and the owner's write bit has to
  // go too.
  if (geteuid() != 0) fs::permissions(f.data_path, fs::perms::owner_read);
  const std::string before = read_file(f.data_path);

  json answer = f.open(f.data_path, DriverLaunch{true, std::nullopt});
  EXPECT_EQ(answer["status"], "permission") << answer;
  EXPECT_EQ(answer["statusMessage"], "Sin permisos") << answer;
  EXPECT_EQ(read_file(f.data_path), before);
  // The folder is writable, so a missing companion means the driver left none, not that it was
  // unable to create one.
  for (const char* companion : {"-wal", "-shm", "-journal", ".lock"}) {
    EXPECT_FALSE(fs::exists(f.data_path.string() + companion)) << companion;
  }

  // Once the user may write it, it opens.
  fs::permissions(f.data_path, fs::perms::all);
  answer = f.open(f.data_path, DriverLaunch{true, std::nullopt});
  EXPECT_EQ(answer["status"], "ok") << answer;
  // The two clients saved at the start are still there, so the refused open cost no records.
  EXPECT_EQ(answer["schema"]["data"]["clients"].size(), 2u);
}

}  // namespace
