// A data file the session does not hold, opened and checked, is never written: after every
// kind of refused start, no command changes it by a byte. And a restore is the way out of a
// damaged file: whatever the damage, the backup goes in and the damaged file is kept as it was.
// Real driver processes on real files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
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
using tessel::testing::DriverRun;
using tessel::testing::DriverSession;
using tessel::testing::read_file;
using tessel::testing::run_driver;
using tessel::testing::TempDir;
using tessel::testing::write_file;

// Only the client's name varies, so it tells which save a file holds: "Antes" before the damage,
// "Despues" for the save that must be refused, "Luego" after a restore.
json schema_named(const std::string& client) {
  return tessel::testing::workspace_schema(json::array({{{"id", "c1"},
                                                         {"name", client},
                                                         {"createdAt", "2026-01-01T00:00:00.000Z"},
                                                         {"updatedAt", "2026-01-01T00:00:00.000Z"}}}));
}

// Creates the database if it is missing and closes it again, so that the caller can then move the
// file as a whole.
void sql(const fs::path& path, const std::string& statements) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A file's bytes, or nothing when it is not there.
std::optional<std::string> bytes_of(const fs::path& path) {
  // A missing file gives nullopt and an empty one gives an empty string, so comparing two results
  // also catches a file that was created or deleted in between.
  if (!fs::exists(path)) return std::nullopt;
  return read_file(path);
}

// A data file with one saved client and one finished backup of it, made by a real driver session
// in the constructor. Tests damage the files afterwards and start drivers of their own. The paths
// are built from home and from each other, so the order of the members matters.
struct Workshop {
  TempDir home;
  fs::path app = home / "com.pelmorant.tessel";
  fs::path data_path = app / "mi-taller.tessel";
  fs::path wal = data_path.string() + "-wal";
  fs::path lock = data_path.string() + ".lock";
  fs::path backups = home / "copias";
  std::map<std::string, std::string> env{{"XDG_DATA_HOME", home.path().string()}};
  fs::path backup;  // made while the data file was whole

  Workshop() {
    fs::create_directories(app);
    write_file(app / "config.json", json{{"dbPath", data_path.string()}}.dump());
    // The daily backup is already done: only the backups the test asks for are made.
    write_file(app / "settings.json",
               json{{"settings",
                     {{"backup_folder", backups.string()}, {"last_auto_backup_at", tessel::testing::utc_now_text()}}}}
                   .dump());
    // The order counts: the start opens the file, the save puts "Antes" in it, and only then is
    // the backup made, so a restore must bring that name back. The checks are EXPECT because a
    // fatal assertion cannot be used in a constructor. If the backup fails, its path stays empty,
    // which is why the tests first assert that it is not.
    DriverSession driver(home.path().string());
    EXPECT_EQ(driver.call("workspace_bootstrap")["value"]["status"], "ok");
    EXPECT_EQ(driver.call("workspace_save_schema", {{"schema", schema_named("Antes")}})["value"]["status"], "ok");
    json made = driver.call("backup_create");
    EXPECT_TRUE(made.contains("value")) << made;
    if (made.contains("value")) backup = made["value"]["path"].get<std::string>();
  }
  // Directory order is unspecified; sorting lets two listings be compared directly. A folder that
  // does not exist counts as having no backups.
  std::vector<std::string> backup_names() const {
    std::vector<std::string> out;
    if (!fs::exists(backups)) return out;
    for (const auto& e : fs::directory_iterator(backups)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Another database's write-ahead log, left under the data file's companion name.
  void plant_foreign_log() {
    const fs::path other = home / "other.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    // Write-ahead mode with automatic checkpoints off keeps the new table and its row in the log
    // instead of moving them into other.db.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE things(x);"
                           "INSERT INTO things VALUES (1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The copy is made while the database is still open, because closing the last connection
    // normally checkpoints the log and deletes it.
    fs::copy_file(other.string() + "-wal", wal, fs::copy_options::overwrite_existing);
    sqlite3_close(db);
  }
  // The other database is finished and closed under its own name, then renamed over the data file,
  // so nothing of the old content remains in it.
  void replace_with_foreign_database() {
    const fs::path other = home / "ajeno.db";
    sql(other, "CREATE TABLE things(id INTEGER PRIMARY KEY, label TEXT); INSERT INTO things VALUES (1, 'uno');");
    fs::rename(other, data_path);
  }
  void cut_to(std::uintmax_t size) { fs::resize_file(data_path, size); }
};

// apply must leave some file at data_path, even an empty one, and the damage must be enough for a
// start to be refused. The restore test asserts both.
struct Damage {
  const char* name;
  std::function<void(Workshop&)> apply;
};

// The ways a data file is found damaged.
const std::vector<Damage>& damages() {
  static const std::vector<Damage> all = {
      {"cut to 4,096 bytes", [](Workshop& w) { w.cut_to(4096); }},
      {"cut to half", [](Workshop& w) { w.cut_to(fs::file_size(w.data_path) / 2); }},
      {"a zeroed page",
       [](Workshop& w) {
         // Clears bytes 4096 to 8191 and leaves the first 4096, with the SQLite header, untouched.
         // The size check makes sure that this range is inside the file and that more follows it.
         // Its failure only leaves this lambda, so the caller has to look for it.
         std::string bytes = read_file(w.data_path);
         ASSERT_GE(bytes.size(), 3u * 4096);
         std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\0');
         write_file(w.data_path, bytes);
       }},
      {"bit flips",
       [](Workshop& w) {
         // In the first page's table of tables, past the file header: its page type and cells.
         std::string bytes = read_file(w.data_path);
         // XOR with 0x5A turns over four bits, so each chosen byte is certain to change; 0x0D, for
         // example, becomes 0x57. The offsets start at 100, just after SQLite's 100-byte file
         // header, which stays valid.
         for (std::size_t at : {100u, 101u, 105u, 107u, 300u, 3000u}) bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
         write_file(w.data_path, bytes);
       }},
      {"0 bytes", [](Workshop& w) { w.cut_to(0); }},
      {"random bytes",
       [](Workshop& w) {
         // The fixed seed gives the same 12,288 bytes on each run, so a failure can be repeated.
         std::mt19937 random(7);
         std::string bytes(3 * 4096, '\0');
         for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
         write_file(w.data_path, bytes);
       }},
      {"broken JSON",
       [](Workshop& w) { write_file(w.data_path, R"({"schemaVersion":1,"data":{"clients":[{"id":"c1","name":)"); }},
      {"a foreign SQLite file", [](Workshop& w) { w.replace_with_foreign_database(); }},
      {"another database's log beside it", [](Workshop& w) { w.plant_foreign_log(); }},
  };
  return all;
}

// Each case makes its refusal, records the bytes of the data file, log and lock, runs all the
// calls in one driver process and compares the bytes afterwards.
TEST(RefusedSession, NoCommandWritesADataFileTheSessionDoesNotHold) {
  struct Refusal {
    const char* name;
    std::function<void(Workshop&)> make;
    bool started;  // whether a start was tried (and refused) before the other commands
  };
  // The last case has nothing wrong with its files: a session that never opened the data file must
  // be held off just like one that was refused.
  const std::vector<Refusal> refusals = {
      {"another database's log beside it", [](Workshop& w) { w.plant_foreign_log(); }, true},
      {"a damaged file", [](Workshop& w) { w.cut_to(4096); }, true},
      {"another program's database", [](Workshop& w) { w.replace_with_foreign_database(); }, true},
      {"a lock held by another computer",
       [](Workshop& w) {
         // The lock is dated now and names another host, so it stands for a holder at work and not
         // for an old leftover.
         write_file(w.lock, json{{"username", "ana"},
                                 {"host", "OTRO-PC"},
                                 {"acquired", tessel::testing::utc_now_text()},
                                 {"appVersion", "1.6.2"},
                                 {"pid", 1},
                                 {"ownerToken", "ajeno"}}
                                .dump(2));
       },
       true},
      {"no start at all", [](Workshop&) {}, false},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    Workshop w;
    ASSERT_FALSE(w.backup.empty());
    refusal.make(w);
    const auto data_before = bytes_of(w.data_path);
    const auto wal_before = bytes_of(w.wal);
    const auto lock_before = bytes_of(w.lock);
    const auto backups_before = w.backup_names();

    std::vector<json> calls;
    if (refusal.started) {
      // Three calls that ask for the data file in different ways; none of them may answer "ok".
      calls = {
          driver_call("workspace_bootstrap"), driver_call("workspace_get_snapshot"),
          driver_call("workspace_set_current_path", {{"dbPath", w.data_path.string()}, {"createIfMissing", false}})};
    }
    // Index of the first call after the start attempts: 3 when a start was tried, 0 when not. The
    // checks below count from it.
    const std::size_t first_other = calls.size();
    // The order is relied on below: a backup comes first, the save second and another backup last,
    // after the lock release, so that releasing a lock the session never had is shown to open no
    // way in.
    for (json call :
         {driver_call("backup_create"), driver_call("workspace_save_schema", {{"schema", schema_named("Despues")}}),
          driver_call("read_image_bytes", {{"path", w.data_path.string()}}),
          driver_call("pdf_write_file", {{"path", (w.home / "informe.pdf").string()}, {"bytes", json::array({37})}}),
          driver_call("workspace_get_default_path"), driver_call("workspace_release_lock"),
          driver_call("backup_create")}) {
      calls.push_back(std::move(call));
    }
    // A restore over a file another computer holds is refused too.
    if (lock_before) calls.push_back(driver_call("backup_restore", {{"path", w.backup.string()}}));

    DriverRun run = run_driver(calls, w.env);
    ASSERT_EQ(run.answers.size(), calls.size());
    for (std::size_t i = 0; i < first_other; ++i) EXPECT_NE(run.answers[i]["value"]["status"], "ok") << run.answers[i];
    // The two backup calls. With a start tried there are 10 calls, so these are 3 and 9; the extra
    // restore makes 11, and taking off 2 still gives 9. Without a start they are 0 and 6.
    for (std::size_t i : {first_other, calls.size() - (lock_before ? 2 : 1)}) {
      EXPECT_EQ(run.answers[i]["error"],
                "Error de E/S: El archivo de datos no está abierto en esta sesión; no se ha hecho ninguna copia")
          << run.answers[i];
    }
    EXPECT_NE(run.answers[first_other + 1]["value"]["status"], "ok") << run.answers[first_other + 1];
    if (lock_before) {
      EXPECT_TRUE(run.answers.back().contains("error")) << run.answers.back();
    }

    // Comparing inside EXPECT_TRUE keeps the binary content of both files out of a failure
    // message. For the log, absent before and absent after counts as equal.
    EXPECT_TRUE(bytes_of(w.data_path) == data_before) << "the data file changed";
    EXPECT_TRUE(bytes_of(w.wal) == wal_before) << "its log changed";
    if (lock_before) {
      EXPECT_TRUE(bytes_of(w.lock) == lock_before) << "the other computer's lock changed";
    }
    // Neither backup call may leave a file behind, not even an unfinished one.
    EXPECT_EQ(w.backup_names(), backups_before);
  }
}

TEST(RefusedSession, ARestoreGoesOverEveryKindOfDamageAndKeepsTheDamagedFile) {
  for (const auto& damage : damages()) {
    SCOPED_TRACE(damage.name);
    Workshop w;
    ASSERT_FALSE(w.backup.empty());
    damage.apply(w);
    // An assertion that fails inside apply returns only from that lambda. Without this check the
    // test would go on with a file that was not damaged as intended.
    if (HasFatalFailure()) return;
    const auto data_before = bytes_of(w.data_path);
    const auto wal_before = bytes_of(w.wal);
    ASSERT_TRUE(data_before);

    // One process does the start, the restore and the save, so the restore has to work from the
    // very session whose start was refused and leave it able to write.
    DriverSession driver(w.home.path().string());
    json start = driver.call("workspace_bootstrap");
    // If the start accepted the file, the restore would be replacing sound data and the case would
    // prove nothing.
    ASSERT_NE(start["value"]["status"], "ok") << "not a damage that shows: " << start;
    json restored = driver.call("backup_restore", {{"path", w.backup.string()}});
    ASSERT_EQ(restored["value"]["statusMessage"], "Copia restaurada") << restored;
    EXPECT_EQ(restored["value"]["schema"]["data"]["clients"][0]["name"], "Antes");
    EXPECT_EQ(driver.call("workspace_save_schema", {{"schema", schema_named("Luego")}})["value"]["status"], "ok");

    // The damaged file, byte for byte (its log beside it), under a name that says so and that
    // no restore dialog offers; the backups are the ones there were.
    std::vector<std::string> damaged, offered;
    // A kept log ends in "-wal" and falls into neither list, so it does not disturb the count of
    // one damaged file.
    for (const auto& name : w.backup_names()) {
      if (name.ends_with(".tesseldamaged")) damaged.push_back(name);
      if (name.ends_with(".tesselbackup")) offered.push_back(name);
    }
    ASSERT_EQ(damaged.size(), 1u) << json(w.backup_names()).dump();
    // The constructor's backup must be the only one on offer: a damaged file filed as an ordinary
    // backup would show up here.
    EXPECT_EQ(offered, std::vector<std::string>{w.backup.filename().string()});
    EXPECT_TRUE(read_file(w.backups / damaged[0]) == *data_before) << "the damaged file is not kept as it was";
    // When the damaged file had no log, both sides are nullopt, so this also checks that none was
    // made up for it.
    EXPECT_TRUE(bytes_of(w.backups / (damaged[0] + "-wal")) == wal_before);
  }
}

TEST(RefusedSession, ARestoreThatCannotKeepTheDamagedFileSaysSoAndChangesNothing) {
  Workshop w;
  ASSERT_FALSE(w.backup.empty());
  w.cut_to(4096);
  const std::string before = read_file(w.data_path);
  // The backup folder can no longer be made: a file stands where it should be.
  const fs::path backup = w.home / "guardada.tesselbackup";
  // The constructor's backup lies inside the folder that is about to be removed, so it has to be
  // copied out first.
  fs::copy_file(w.backup, backup);
  fs::remove_all(w.backups);
  write_file(w.backups, "x");

  DriverRun run = run_driver(
      {driver_call("workspace_bootstrap"), driver_call("backup_restore", {{"path", backup.string()}})}, w.env);
  ASSERT_EQ(run.answers.size(), 2u);
  ASSERT_TRUE(run.answers[1].contains("error")) << run.answers[1];
  EXPECT_NE(run.answers[1]["error"].get<std::string>().find(
                "No se pudo guardar una copia de los datos actuales antes de restaurar; no se ha restaurado nada"),
            std::string::npos)
      << run.answers[1];
  // The file must still be the cut one of 4,096 bytes: the restore has to give up before it
  // touches the data, not after.
  EXPECT_EQ(read_file(w.data_path), before);
}

}  // namespace
