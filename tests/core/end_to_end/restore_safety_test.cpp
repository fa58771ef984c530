// Restores through real driver processes: the data as it was before a restore is kept as an
// ordinary backup (no restore without it), and a chosen file is restored with everything it
// holds, the changes still in its write-ahead log included.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_session.hpp"
#include "test_support.hpp"
#include "workspace_fixtures.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tessel::testing::DriverSession;
using tessel::testing::read_file;
using tessel::testing::TempDir;
using tessel::testing::write_file;

json schema_named(const std::string& client) {
  return tessel::testing::workspace_schema(json::array({{{"id", "c1"},
                                                         {"name", client},
                                                         {"createdAt", "2026-01-01T00:00:00.000Z"},
                                                         {"updatedAt", "2026-01-01T00:00:00.000Z"}}}));
}

// The client names a SQLite file holds, read without writing it.
std::vector<std::string> clients_in(const fs::path& path) {
  sqlite3* db = nullptr;
  std::vector<std::string> names;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM clients ORDER BY name", -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return names;
}

struct Workshop {
  TempDir home;
  fs::path app = home / "com.pelmorant.tessel";
  fs::path data_path = app / "mi-taller.tessel";
  fs::path backups = home / "copias";
  Workshop() {
    fs::create_directories(app);
    write_file(app / "config.json", json{{"dbPath", data_path.string()}}.dump());
    write_settings(backups);
  }
  void write_settings(const fs::path& folder) {
    // The daily backup is already done: only the backups the test asks for are made.
    write_file(app / "settings.json",
               json{{"settings",
                     {{"backup_folder", folder.string()}, {"last_auto_backup_at", tessel::testing::utc_now_text()}}}}
                   .dump());
  }
  std::vector<fs::path> backup_files() const {
    std::vector<fs::path> out;
    if (!fs::exists(backups)) return out;
    for (const auto& e : fs::directory_iterator(backups))
      if (e.path().extension() == ".tesselbackup") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST(RestoreSafety, TheDataBeforeARestoreIsKeptAsAnOrdinaryBackup) {
  Workshop w;
  DriverSession driver(w.home.path().string());
  ASSERT_EQ(driver.call("workspace_bootstrap")["value"]["status"], "ok");
  ASSERT_EQ(driver.call("workspace_save_schema", {{"schema", schema_named("Antes")}})["value"]["status"], "ok");
  json made = driver.call("backup_create");
  ASSERT_TRUE(made.contains("value")) << made;
  const fs::path first = made["value"]["path"].get<std::string>();
  ASSERT_EQ(driver.call("workspace_save_schema", {{"schema", schema_named("Despues")}})["value"]["status"], "ok");

  json restored = driver.call("backup_restore", {{"path", first.string()}});
  ASSERT_EQ(restored["value"]["statusMessage"], "Copia restaurada") << restored;
  EXPECT_EQ(restored["value"]["schema"]["data"]["clients"][0]["name"], "Antes");
  // A second backup under the usual name holds what was there before the restore.
  auto files = w.backup_files();
  ASSERT_EQ(files.size(), 2u) << json(std::vector<std::string>(files.begin(), files.end())).dump();
  const fs::path kept = files[0] == first ? files[1] : files[0];
  EXPECT_TRUE(kept.filename().string().starts_with("tessel_")) << kept;
  EXPECT_EQ(clients_in(kept), std::vector<std::string>{"Despues"});

  // The wrong choice is undone by restoring that copy.
  restored = driver.call("backup_restore", {{"path", kept.string()}});
  EXPECT_EQ(restored["value"]["schema"]["data"]["clients"][0]["name"], "Despues") << restored;
}

TEST(RestoreSafety, WithoutTheCopyOfTheCurrentDataNothingIsRestored) {
  Workshop w;
  DriverSession driver(w.home.path().string());
  ASSERT_EQ(driver.call("workspace_bootstrap")["value"]["status"], "ok");
  ASSERT_EQ(driver.call("workspace_save_schema", {{"schema", schema_named("Antes")}})["value"]["status"], "ok");
  json made = driver.call("backup_create");
  ASSERT_TRUE(made.contains("value")) << made;
  ASSERT_EQ(driver.call("workspace_save_schema", {{"schema", schema_named("Despues")}})["value"]["status"], "ok");

  // The backup folder can no longer be made: a file stands where one of its folders should be.
  write_file(w.home / "estorbo", "x");
  w.write_settings(w.home / "estorbo" / "copias");
  json refused = driver.call("backup_restore", {{"path", made["value"]["path"]}});
  ASSERT_TRUE(refused.contains("error")) << refused;
  EXPECT_NE(refused["error"].get<std::string>().find("antes de restaurar"), std::string::npos) << refused;
  // Nothing changed: the session saves on, over the same data.
  EXPECT_EQ(clients_in(w.data_path), std::vector<std::string>{"Despues"});
  EXPECT_EQ(driver.call("workspace_save_schema", {{"schema", schema_named("Luego")}})["value"]["status"], "ok");
}

TEST(RestoreSafety, AFileWithChangesStillInItsLogIsRestoredWithThem) {
  Workshop w;
  {
    DriverSession maker(w.home.path().string());
    ASSERT_EQ(maker.call("workspace_bootstrap")["value"]["status"], "ok");
    ASSERT_EQ(maker.call("workspace_save_schema", {{"schema", schema_named("Antes")}})["value"]["status"], "ok");
  }
  // Another data file, open elsewhere, whose newest change sits in its write-ahead log.
  const fs::path other = w.home / "otro.tessel";
  fs::copy_file(w.data_path, other);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "INSERT INTO clients (id, name, created_at, updated_at) VALUES ('c2', 'Nuevo', "
                         "'2026-02-01T00:00:00.000Z', '2026-02-01T00:00:00.000Z');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_GT(fs::file_size(other.string() + "-wal"), 0u);

  DriverSession driver(w.home.path().string());
  ASSERT_EQ(driver.call("workspace_bootstrap")["value"]["status"], "ok");
  json restored = driver.call("backup_restore", {{"path", other.string()}});
  ASSERT_EQ(restored["value"]["statusMessage"], "Copia restaurada") << restored;
  std::vector<std::string> names;
  for (const auto& c : restored["value"]["schema"]["data"]["clients"]) names.push_back(c["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Antes", "Nuevo"}));
  sqlite3_close(db);
}

}  // namespace
