/*
 * Checks how the data file is copied, backed up and replaced, working on real files in temporary
 * folders. WalDatabase makes SQLite files whose newest rows are still in the write-ahead log, and
 * rows_of reads a copy back through a separate connection. BackupFixture adds a session folder,
 * the settings file and a clock that can be pinned, which makes backup names and the daily
 * interval predictable. The tests go from the plain database copy to manual backups, then daily
 * ones, and end with the file swap.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "base/time_text.hpp"
#include "data_folder_fixture.hpp"
#include "database/sqlite_file_copy.hpp"
#include "lib/backup/backup.hpp"
#include "lib/backup/file_replace.hpp"
#include "lib/session/workspace_config.hpp"
#include "platform/platform.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using nlohmann::json;
using tessel::testing::read_file;
using tessel::testing::ScopedEnv;
using tessel::testing::TempDir;
using tessel::testing::write_file;

namespace {

// A raw SQLite file in WAL mode with a few rows; the connection stays open (and never
// checkpoints) while the handle lives, so committed rows sit only in the write-ahead log.
struct WalDatabase {
  sqlite3* db = nullptr;
  explicit WalDatabase(const fs::path& path) {
    sqlite3_open(path.c_str(), &db);
    // Switching off automatic checkpoints keeps SQLite from moving rows into the main file by
    // itself. IF NOT EXISTS allows the handle to be opened on a file that already has the table.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE IF NOT EXISTS t(v TEXT);",
                 nullptr, nullptr, nullptr);
  }
  void insert(const std::string& v) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t(v) VALUES (?1)", -1, &s, nullptr);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does not depend
    // on how long `v` lives.
    sqlite3_bind_text(s, 1, v.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(s);
    sqlite3_finalize(s);
  }
  // When the last connection closes, SQLite moves the log into the main file and deletes it. Tests
  // that want a plain, complete file therefore put the handle in an inner block.
  ~WalDatabase() { sqlite3_close(db); }
};

// A file that cannot be opened, or has no table t, gives an empty list just as an empty table
// does. Both handles are released on either path: sqlite3_open_v2 can hand out a connection even
// when it fails, and finalizing a null statement does nothing.
std::vector<std::string> rows_of(const fs::path& path) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT v FROM t ORDER BY rowid", -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return rows;
}

struct BackupFixture : tessel::testing::ConfiguredDataFolder {
  // The clock override is not part of the fixture, so it would outlast this test and pin the time
  // for the next one if it were not removed here.
  ~BackupFixture() { tessel::platform::set_clock_for_tests(nullptr); }

  void configure(const std::string& path) {
    ASSERT_TRUE(tessel::write_workspace_config(app.app_data_dir / "config.json", path));
  }
  fs::path settings_file() const { return app.app_data_dir / "settings.json"; }
  json settings() const { return json::parse(read_file(settings_file())); }
  void pin_clock(std::chrono::system_clock::time_point t) {
    tessel::platform::set_clock_for_tests([t] { return t; });
  }
  // Lists everything in the folder, not just names that look like backups, so a count also reveals
  // temporary files left behind. A folder that does not exist yet counts as empty. Sorting is
  // needed because directory iteration has no fixed order.
  std::vector<fs::path> backups_in(const fs::path& folder) const {
    std::vector<fs::path> out;
    if (!fs::exists(folder)) return out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace

// The copy must carry every committed change, also those still in the write-ahead log that
// another connection keeps open: a byte copy of the main file would miss them.
TEST(DatabaseCopy, CarriesChangesStillInTheWriteAheadLog) {
  TempDir dir;
  WalDatabase live(dir / "data.tessel");
  live.insert("uno");
  live.insert("dos");
  // Without a log on disk the comparison below would prove nothing.
  ASSERT_TRUE(fs::exists(dir / "data.tessel-wal"));

  fs::copy_file(dir / "data.tessel", dir / "bytes-only");
  // The table was itself created after the switch to WAL, so the copied main file does not even
  // hold t, and rows_of returns an empty list because its query cannot be prepared.
  EXPECT_TRUE(rows_of(dir / "bytes-only").empty());

  ASSERT_TRUE(tessel::copy_database_file(dir / "data.tessel", dir / "copy.tesselbackup"));
  EXPECT_EQ(rows_of(dir / "copy.tesselbackup"), (std::vector<std::string>{"uno", "dos"}));
  // The copy has to be complete as a single file, since a backup is moved around without any
  // companion log.
  EXPECT_FALSE(fs::exists(dir / "copy.tesselbackup-wal"));
  EXPECT_TRUE(tessel::quick_check_database_file(dir / "copy.tesselbackup"));

  // The explicit length 16 keeps the zero byte that ends the SQLite signature. The file thus
  // starts like a database and has junk after it, so looking at the signature alone would not find
  // the damage.
  write_file(dir / "damaged", std::string("SQLite format 3\0", 16) + std::string(4000, 'x'));
  EXPECT_FALSE(tessel::quick_check_database_file(dir / "damaged"));
}

TEST(CreateBackup, NamesTheCopyByLocalTimeAndNeverOverwritesOne) {
  BackupFixture f;
  // The file name uses local time and createdAt uses UTC, so the zone must be fixed for the
  // expected name to hold on any computer.
  ScopedEnv tz("TZ", "Europe/Madrid");
  WalDatabase live(f.data_path);
  live.insert("uno");
  f.open_session();
  // 09:30:05 in Madrid on 14 March 2026 is 08:30:05 UTC.
  f.pin_clock(std::chrono::sys_days{std::chrono::year{2026} / 3 / 14} + std::chrono::hours{8} +
              std::chrono::minutes{30} + std::chrono::seconds{5});

  auto first = tessel::create_backup(f.app, f.state, false);
  ASSERT_TRUE(first) << tessel::file_error_text(first.error());
  const fs::path folder = f.app.app_data_dir / "backups";
  EXPECT_EQ(first.value().path, (folder / "tessel_20260314_093005.tesselbackup").string());
  EXPECT_EQ(first.value().folder, folder.string());
  EXPECT_EQ(first.value().createdAt, "2026-03-14T08:30:05+00:00");
  EXPECT_FALSE(first.value().automatic);
  EXPECT_EQ(rows_of(first.value().path), std::vector<std::string>{"uno"});

  // The clock is still pinned to the same second, so the plain name is taken and the second copy
  // gets "_2". The extra row tells the two copies apart and shows that the first was not written
  // again.
  live.insert("dos");
  auto second = tessel::create_backup(f.app, f.state, false);
  ASSERT_TRUE(second);
  EXPECT_EQ(second.value().path, (folder / "tessel_20260314_093005_2.tesselbackup").string());
  EXPECT_EQ(rows_of(first.value().path), std::vector<std::string>{"uno"});
  EXPECT_EQ(rows_of(second.value().path), (std::vector<std::string>{"uno", "dos"}));
  EXPECT_EQ(f.backups_in(folder).size(), 2u);  // no temporary file left behind

  const json answer = tessel::backup_info_to_json(second.value());
  EXPECT_EQ(answer.dump(), json({{"path", second.value().path},
                                 {"folder", folder.string()},
                                 {"createdAt", "2026-03-14T08:30:05+00:00"},
                                 {"automatic", false}})
                               .dump());
}

TEST(CreateBackup, FolderFromSettingsJsonOtherFormsAndFailures) {
  BackupFixture f;
  // A folder with blanks around it, not there yet.
  write_file(f.settings_file(),
             json({{"settings", {{"backup_folder", "  " + (f.dir / "a" / "b").string() + " \t"}}}}).dump());
  {
    // Closing the handle at the end of this block leaves the row in the main file before the
    // session opens it.
    WalDatabase live(f.data_path);
    live.insert("uno");
  }
  f.open_session();
  auto made = tessel::create_backup(f.app, f.state, false);
  ASSERT_TRUE(made) << tessel::file_error_text(made.error());
  EXPECT_EQ(fs::path(made.value().path).parent_path(), f.dir / "a" / "b");

  // A data file still in JSON form is copied as it is.
  fs::remove(f.data_path);
  // The session is still open here, yet the backup must hold the bytes now found at the data path.
  write_file(f.data_path, "{\"schemaVersion\":1,\"data\":{}}");
  auto copied = tessel::create_backup(f.app, f.state, false);
  ASSERT_TRUE(copied);
  EXPECT_EQ(read_file(copied.value().path), "{\"schemaVersion\":1,\"data\":{}}");

  // No data file.
  fs::remove(f.data_path);
  auto missing = tessel::create_backup(f.app, f.state, false);
  ASSERT_FALSE(missing);
  EXPECT_EQ(tessel::file_error_text(missing.error()), "Archivo no encontrado");

  // A backup folder that cannot be created (a file stands in its way).
  write_file(f.data_path, "{}");
  // A regular file cannot have children, so creating "blocker/x" fails with ENOTDIR, which is
  // error 20 on Linux. The message must carry both the folder and the system's reason.
  write_file(f.dir / "blocker", "");
  write_file(f.settings_file(), json({{"settings", {{"backup_folder", (f.dir / "blocker" / "x").string()}}}}).dump());
  auto blocked = tessel::create_backup(f.app, f.state, false);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(tessel::file_error_text(blocked.error()), "Error de E/S: No se pudo crear la carpeta de backup '" +
                                                          (f.dir / "blocker" / "x").string() +
                                                          "': Not a directory (os error 20)");
}

TEST(DailyBackup, MadeOnceADayKeepingEveryOtherSetting) {
  BackupFixture f;
  {
    WalDatabase live(f.data_path);
    live.insert("uno");
  }
  f.open_session();
  // The unknown nested key and the key outside "settings" stand for data this code does not know;
  // writing the time stamp must carry them through unchanged. The empty backup_folder selects the
  // default folder.
  const json before = {{"settings",
                        {{"company_name", "Taller Pérez"},
                         {"onboarding_completed", true},
                         {"themeMode", "dark"},
                         {"backup_folder", ""},
                         {"some_future_key", {{"nested", 1}}}}},
                       {"other_store_key", 42}};
  write_file(f.settings_file(), before.dump());
  const auto start = std::chrono::sys_days{std::chrono::year{2026} / 5 / 1} + std::chrono::hours{7};
  f.pin_clock(start);

  tessel::run_daily_backup(f.app, f.state);
  const fs::path folder = f.app.app_data_dir / "backups";
  ASSERT_EQ(f.backups_in(folder).size(), 1u);
  json after = f.settings();
  EXPECT_EQ(after["settings"]["last_auto_backup_at"], "2026-05-01T07:00:00+00:00");
  json expected = before;
  expected["settings"]["last_auto_backup_at"] = "2026-05-01T07:00:00+00:00";
  EXPECT_EQ(after, expected);

  // What counts is the time elapsed, not the calendar date: 86399 seconds after 07:00 on 1 May is
  // 06:59:59 on 2 May, a new date but still too early. One second later, at exactly 86400, the
  // next backup is due.
  f.pin_clock(start + std::chrono::seconds(86399));
  tessel::run_daily_backup(f.app, f.state);
  EXPECT_EQ(f.backups_in(folder).size(), 1u);
  f.pin_clock(start + std::chrono::seconds(86400));
  tessel::run_daily_backup(f.app, f.state);
  EXPECT_EQ(f.backups_in(folder).size(), 2u);
}

TEST(DailyBackup, LegacyOrMissingOrUnreadableSettings) {
  BackupFixture f;
  {
    WalDatabase live(f.data_path);
    live.insert("uno");
  }
  f.open_session();
  f.pin_clock(std::chrono::sys_days{std::chrono::year{2026} / 5 / 1});
  const fs::path folder = f.app.app_data_dir / "backups";

  // The older layout keeps its values under "company"; after the run they are found under
  // "settings" together with the new stamp.
  write_file(f.settings_file(), json({{"company", {{"company_name", "Viejo"}}}}).dump());
  tessel::run_daily_backup(f.app, f.state);
  EXPECT_EQ(f.settings(),
            json({{"settings", {{"company_name", "Viejo"}, {"last_auto_backup_at", "2026-05-01T00:00:00+00:00"}}}}));

  // With no settings file there is no earlier stamp, so a backup is due and the file is created
  // holding just that stamp.
  fs::remove(f.settings_file());
  f.pin_clock(std::chrono::sys_days{std::chrono::year{2026} / 5 / 3});
  tessel::run_daily_backup(f.app, f.state);
  EXPECT_EQ(f.settings(), json({{"settings", {{"last_auto_backup_at", "2026-05-03T00:00:00+00:00"}}}}));
  EXPECT_EQ(f.backups_in(folder).size(), 2u);

  // A backup_folder that is not a text: no automatic backup, the manual one uses the default folder.
  const json odd = {{"settings", {{"backup_folder", 7}}}};
  write_file(f.settings_file(), odd.dump());
  // Eight days after the first backup and with no stamp in the file, only the odd folder value can
  // hold the backup back. The settings must also stay unstamped, since nothing was made.
  f.pin_clock(std::chrono::sys_days{std::chrono::year{2026} / 5 / 9});
  tessel::run_daily_backup(f.app, f.state);
  EXPECT_EQ(f.backups_in(folder).size(), 2u);
  EXPECT_EQ(f.settings(), odd);
  auto manual = tessel::create_backup(f.app, f.state, false);
  ASSERT_TRUE(manual);
  EXPECT_EQ(fs::path(manual.value().path).parent_path(), folder);
}

TEST(ReplaceFile, SwapsInTheCopyAndLeavesNoSiblings) {
  TempDir dir;
  write_file(dir / "source", "new");
  write_file(dir / "target", "old");
  write_file(dir / "target-wal", "w");
  write_file(dir / "target-shm", "s");
  ASSERT_TRUE(tessel::replace_file(dir / "source", dir / "target"));
  EXPECT_EQ(read_file(dir / "target"), "new");
  // A log and its shared-memory file left from the old database do not belong to the new contents,
  // so they must not stay beside it. The listing also shows that the swap left no temporary file.
  tessel::remove_wal_files(dir / "target");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"source", "target"}));

  // Neither parent folder exists yet, so the replacement has to create both levels.
  ASSERT_TRUE(tessel::replace_file(dir / "source", dir / "new" / "folder" / "target"));
  EXPECT_EQ(read_file(dir / "new" / "folder" / "target"), "new");
  auto missing = tessel::replace_file(dir / "none", dir / "target");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, tessel::FileError::Kind::NotFound);
  // The failed call must not have touched the target before it noticed that the source was
  // missing.
  EXPECT_EQ(read_file(dir / "target"), "new");
}
