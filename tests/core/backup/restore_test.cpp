/*
 * Checks that restoring a backup replaces the workspace completely or leaves everything as it was.
 * Each test writes small workspaces told apart by client names, runs restore_backup, then reads
 * the data file through a fresh connection, so that what the session holds in memory cannot hide a
 * bad file. The lock file and stray temporary files are compared as well. The cases cover a normal
 * round trip, damaged backups, a JSON backup and a lock held by somebody else.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "base/time_text.hpp"
#include "data_folder_fixture.hpp"
#include "database/data_file.hpp"
#include "database/workspace_store.hpp"
#include "lib/backup/backup.hpp"
#include "lib/backup/backup_restore.hpp"
#include "lib/session/lock_file.hpp"
#include "lib/session/workspace_config.hpp"
#include "model/storage_schema_json.hpp"
#include "platform/clock_text.hpp"
#include "test_support.hpp"
#include "workspace_fixtures.hpp"

namespace fs = std::filesystem;
using nlohmann::json;
using tessel::testing::read_file;
using tessel::testing::ScopedEnv;
using tessel::testing::TempDir;
using tessel::testing::write_file;

namespace {

// The counter fills the last digit of a UUID, so up to nine names give ids of the right length. It
// starts again at 1 on each call: "Ana" and "Carla" in separate workspaces share an id, and the
// name alone tells them apart.
tessel::StorageSchema workspace_with_clients(std::initializer_list<const char*> names) {
  json clients = json::array();
  int n = 0;
  for (const char* name : names) {
    clients.push_back({{"id", "00000000-0000-4000-8000-00000000000" + std::to_string(++n)},
                       {"name", name},
                       {"createdAt", "2026-01-01T00:00:00.000Z"},
                       {"updatedAt", "2026-01-01T00:00:00.000Z"}});
  }
  return tessel::StorageSchema{1, tessel::testing::workspace_data(clients)};
}

// at() throws when a key is missing, so a document of the wrong shape fails the test instead of
// passing as an empty list.
std::vector<std::string> client_names(const json& schema) {
  std::vector<std::string> names;
  for (const auto& c : schema.at("data").at("clients")) names.push_back(c.at("name").get<std::string>());
  return names;
}

struct RestoreFixture : tessel::testing::ConfiguredDataFolder {
  // Writes through the session's own connection, holding its slot until the save is done. A failed
  // ASSERT leaves just this function, and the calling test goes on.
  void save(const tessel::StorageSchema& schema) {
    tessel::SlotLock<tessel::OpenStore> slot(state.connection);
    ASSERT_TRUE(slot.value().connection);
    ASSERT_TRUE(tessel::save_workspace(*slot.value().connection, schema));
  }
  // The document as a fresh connection reads it from the data file.
  std::vector<std::string> names_on_disk() {
    // Failures come back as marker names, so a comparison prints which step went wrong instead of
    // stopping on an exception.
    auto connection = tessel::open_connection(data_path);
    if (!connection) return {"<unopenable>"};
    auto loaded = tessel::load_workspace(connection.value());
    if (!loaded) return {"<unloadable>"};
    return client_names(tessel::storage_schema_to_json(loaded.value()));
  }
  // Looks beside the data file for names that carry the marks of an unfinished swap; an empty list
  // means that the restore cleaned up after itself.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(data_path.parent_path())) {
      const std::string name = e.path().filename().string();
      if (name.find(".bak-") != std::string::npos || name.find(".restore-") != std::string::npos ||
          name.find(".tmp-") != std::string::npos || name.starts_with(".tessel-"))
        out.push_back(name);
    }
    return out;
  }
  fs::path lock_path() const { return fs::path(data_path.string() + ".lock"); }
};

}  // namespace

TEST(Restore, BackupThenRestoreLosesNothingAndKeepsTheSessionLock) {
  RestoreFixture f;
  f.open_session();
  f.save(workspace_with_clients({"Ana", "Bea"}));
  auto backup = tessel::create_backup(f.app, f.state, false);
  ASSERT_TRUE(backup);
  // Saved after the backup, so the current data differs from it; a restore that did nothing would
  // leave "Carla" and be noticed.
  f.save(workspace_with_clients({"Carla"}));
  const std::string lock_before = read_file(f.lock_path());

  auto restored = tessel::restore_backup(f.app, f.state, backup.value().path);
  ASSERT_TRUE(restored) << tessel::file_error_text(restored.error());
  const json answer = tessel::snapshot_to_json(restored.value());
  EXPECT_EQ(answer["status"], "ok");
  EXPECT_EQ(answer["statusMessage"], "Copia restaurada");
  EXPECT_EQ(answer["currentDbPath"], f.data_path.string());
  EXPECT_EQ(answer["config"]["dbPath"], f.data_path.string());
  EXPECT_TRUE(answer["lockInfo"].is_null());
  EXPECT_EQ(client_names(answer["schema"]), (std::vector<std::string>{"Ana", "Bea"}));
  EXPECT_EQ(f.names_on_disk(), (std::vector<std::string>{"Ana", "Bea"}));
  // The same lock text before and after shows that the session kept its lock and did not release
  // it and take a new one.
  EXPECT_EQ(read_file(f.lock_path()), lock_before);
  EXPECT_TRUE(f.leftovers().empty());

  // The session goes on with the restored file.
  f.save(workspace_with_clients({"Ana", "Bea", "Dora"}));
  EXPECT_EQ(f.names_on_disk(), (std::vector<std::string>{"Ana", "Bea", "Dora"}));

  // The data file itself chosen as the backup: what it holds, its newest changes included.
  ASSERT_TRUE(tessel::restore_backup(f.app, f.state, f.data_path.string()));
  EXPECT_EQ(f.names_on_disk(), (std::vector<std::string>{"Ana", "Bea", "Dora"}));
}

// A bad backup is found out before anything is swapped: the data file, the lock and the
// session's connection stay as they were.
TEST(Restore, BadBackupsLeaveTheCurrentDataIntact) {
  RestoreFixture f;
  f.open_session();
  f.save(workspace_with_clients({"Ana"}));
  auto good = tessel::create_backup(f.app, f.state, false);
  ASSERT_TRUE(good);
  // The good backup holds "Ana" and the data file now holds "Bea", so any content taken from the
  // cut copy would show up in the names.
  f.save(workspace_with_clients({"Bea"}));
  const std::string lock_before = read_file(f.lock_path());

  // Half of a real backup keeps a valid start and loses later pages, a different kind of damage
  // from the junk that follows a bare signature in the next file.
  const std::string whole = read_file(good.value().path);
  write_file(f.dir / "cut.tesselbackup", whole.substr(0, whole.size() / 2));
  write_file(f.dir / "garbage.tesselbackup", std::string("SQLite format 3\0", 16) + std::string(8192, '\x55'));
  write_file(f.dir / "empty.tesselbackup", "");
  write_file(f.dir / "broken.json", "{\"schemaVersion\": 1, \"data\": ");
  write_file(f.dir / "words.tesselbackup", "hola");

  // Some messages end in a detail from the parser or SQLite, so the text is compared by its
  // beginning alone.
  const std::pair<std::string, std::string> cases[] = {
      {"cut.tesselbackup", "Archivo corrupto: "},
      {"garbage.tesselbackup", "Archivo corrupto: "},
      {"empty.tesselbackup", "Archivo corrupto: Archivo vacio"},
      {"broken.json", "Archivo corrupto: "},
      {"words.tesselbackup", "Archivo corrupto: Formato de workspace desconocido"},
      {"missing.tesselbackup", "Archivo no encontrado"},
  };
  for (const auto& [name, prefix] : cases) {
    auto restored = tessel::restore_backup(f.app, f.state, (f.dir / name).string());
    ASSERT_FALSE(restored) << name;
    const std::string text = tessel::file_error_text(restored.error());
    // rfind with position 0 can match nowhere but at the start, so a result of 0 means that the
    // text begins with the prefix.
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << name << ": " << text;
    EXPECT_EQ(f.names_on_disk(), std::vector<std::string>{"Bea"}) << name;
    EXPECT_EQ(read_file(f.lock_path()), lock_before) << name;
    EXPECT_TRUE(f.leftovers().empty()) << name;
  }
  // Still the same session: saving works without opening again.
  f.save(workspace_with_clients({"Bea", "Carla"}));
  EXPECT_EQ(f.names_on_disk(), (std::vector<std::string>{"Bea", "Carla"}));
}

TEST(Restore, JsonBackupBecomesTheDataFile) {
  RestoreFixture f;
  f.open_session();
  f.save(workspace_with_clients({"Ana"}));
  // The name does not end in .json, so the restore cannot rely on that ending to recognise the
  // JSON form.
  write_file(f.dir / "old.zqbackup", tessel::storage_schema_to_text(workspace_with_clients({"Eva", "Flor"})));

  auto restored = tessel::restore_backup(f.app, f.state, (f.dir / "old.zqbackup").string());
  ASSERT_TRUE(restored) << tessel::file_error_text(restored.error());
  EXPECT_EQ(client_names(tessel::snapshot_to_json(restored.value())["schema"]),
            (std::vector<std::string>{"Eva", "Flor"}));
  // names_on_disk opens the file as a database, which shows that the JSON was converted and not
  // just copied into place.
  EXPECT_EQ(f.names_on_disk(), (std::vector<std::string>{"Eva", "Flor"}));
  EXPECT_TRUE(f.leftovers().empty());
  for (const auto& e : fs::directory_iterator(f.data_path.parent_path()))
    EXPECT_EQ(e.path().filename().string().find(".restore-"), std::string::npos);
}

// Without a session lock the restore must take the lock first; a live holder on another
// computer stops it before anything changes.
TEST(Restore, ForeignLockStopsTheRestoreBeforeAnySwap) {
  // open_session is left out on purpose, so this session holds no lock when the restore starts.
  // The inner block closes its connection before the restore runs.
  RestoreFixture f;
  {
    auto connection = tessel::open_connection(f.data_path);
    ASSERT_TRUE(connection);
    ASSERT_TRUE(tessel::save_workspace(connection.value(), workspace_with_clients({"Ana"})));
  }
  write_file(f.dir / "b.json", tessel::storage_schema_to_text(workspace_with_clients({"Otra"})));
  // The lock carries the current time and another computer's name, which makes it a live foreign
  // lock and not one left behind here.
  tessel::LockFileData holder{"maria", "PC-TALLER", tessel::now_rfc3339(), "1.6.2", 4242, "token-of-someone-else"};
  write_file(f.lock_path(), tessel::lock_file_data_to_json(holder));

  auto restored = tessel::restore_backup(f.app, f.state, (f.dir / "b.json").string());
  ASSERT_FALSE(restored);
  EXPECT_EQ(tessel::file_error_text(restored.error()), "Archivo bloqueado");
  EXPECT_EQ(f.names_on_disk(), std::vector<std::string>{"Ana"});
  // The holder's lock must stay byte for byte the same; a failed attempt to take it may not
  // rewrite it.
  EXPECT_EQ(read_file(f.lock_path()), tessel::lock_file_data_to_json(holder));
  EXPECT_TRUE(f.leftovers().empty());
}
