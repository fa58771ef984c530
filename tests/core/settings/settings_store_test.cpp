/*
 * Drives the settings store through load, get, set, delete and save on real files in temporary
 * folders. Set and delete change the entries in memory, and save is what brings them to disk, so
 * most tests save and then parse the file or load it into a second store. A file that exists but
 * cannot be read as a settings object blocks saving, which keeps its content from being lost. The
 * later tests make saves fail on purpose and share one store between threads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "lib/settings/settings_store.hpp"
#include "test_support.hpp"

namespace tessel {
namespace {

using nlohmann::json;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

TEST(SettingsStore, MissingFileIsEmptyAndSaveCreatesFolderAndFile) {
  TempDir dir;
  SettingsStore store;
  store.file = dir / "com.pelmorant.tessel" / "settings.json";
  // Neither the folder nor the file exists yet; loading treats that as an empty store, not as an
  // error.
  ASSERT_TRUE(settings_load(store).ok());
  EXPECT_FALSE(settings_get(store, "settings").has_value());

  settings_set(store, "settings", json{{"locale", "en"}, {"onboarding_completed", true}});
  ASSERT_TRUE(settings_save(store).ok());

  json on_disk = json::parse(read_file(store.file));
  EXPECT_EQ(on_disk, (json{{"settings", {{"locale", "en"}, {"onboarding_completed", true}}}}));

  // A second store on the same file (the next run) reads what was saved.
  SettingsStore next;
  next.file = store.file;
  ASSERT_TRUE(settings_load(next).ok());
  EXPECT_EQ(settings_get(next, "settings"), on_disk["settings"]);
}

TEST(SettingsStore, KeepsKeysItDoesNotTouchAndDeletesLegacyKey) {
  TempDir dir;
  write_file(dir / "settings.json", R"({"company": {"company_name": "Taller"}, "other": [1, 2, {"x": null}]})");
  SettingsStore store;
  store.file = dir / "settings.json";
  ASSERT_TRUE(settings_load(store).ok());
  EXPECT_EQ(settings_get(store, "company"), (json{{"company_name", "Taller"}}));

  settings_set(store, "settings",
               json{{"company_name", "Taller"}, {"last_auto_backup_at", "2026-01-01T00:00:00+00:00"}});
  // The result tells whether the key was there: true the first time, false once it is gone.
  EXPECT_TRUE(settings_delete(store, "company"));
  EXPECT_FALSE(settings_delete(store, "company"));
  ASSERT_TRUE(settings_save(store).ok());

  json on_disk = json::parse(read_file(dir / "settings.json"));
  EXPECT_FALSE(on_disk.contains("company"));
  // A key that no call touched has to survive load and save whole, down to the nested null.
  EXPECT_EQ(on_disk["other"], json::parse(R"([1, 2, {"x": null}])"));
  EXPECT_EQ(on_disk["settings"]["last_auto_backup_at"], "2026-01-01T00:00:00+00:00");
}

TEST(SettingsStore, SettingsObjectIsWrittenInItsKeyOrderWithUnknownKeysAfter) {
  TempDir dir;
  SettingsStore store;
  store.file = dir / "settings.json";
  // The plain json type sorts its keys, so the order written here is already lost in memory. The
  // order in the file must come from the save itself.
  json settings = {{"onboarding_completed", true},
                   {"zeta_extra", 1},
                   {"locale", "es"},
                   {"company_name", "Taller"},
                   {"themeMode", "dark"},
                   {"alpha_extra", 2},
                   {"last_auto_backup_at", ""},
                   {"company_logo", ""},
                   {"backup_folder", ""},
                   {"company_cif", ""},
                   {"company_address", ""},
                   {"company_phone", ""},
                   {"holidayCountry", "ES"}};
  settings_set(store, "settings", settings);
  ASSERT_TRUE(settings_save(store).ok());

  // ordered_json keeps the order found in the file; plain json would sort the keys and hide a
  // wrong order.
  const auto on_disk = nlohmann::ordered_json::parse(read_file(store.file));
  std::vector<std::string> keys;
  for (const auto& [key, value] : on_disk["settings"].items()) keys.push_back(key);
  // Known keys follow a fixed order, then the unknown ones by name: alpha_extra comes before
  // zeta_extra although it was given later.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"company_name", "company_logo", "company_cif", "company_address", "company_phone",
                                      "holidayCountry", "themeMode", "locale", "backup_folder", "last_auto_backup_at",
                                      "onboarding_completed", "alpha_extra", "zeta_extra"}));
  EXPECT_EQ(json::parse(read_file(store.file))["settings"], settings);
}

TEST(SettingsStore, UnreadableContentIsAnErrorAndIsNeverOverwritten) {
  // The last two are valid JSON but not objects, so they cannot hold named settings and are
  // refused just like broken text.
  for (const std::string content : {"{not json", "[1,2]", "\"text\""}) {
    SCOPED_TRACE(content);
    TempDir dir;
    write_file(dir / "settings.json", content);
    SettingsStore store;
    store.file = dir / "settings.json";
    auto loaded = settings_load(store);
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().find("settings.json"), std::string::npos);

    // Setting a value still works in memory after the failed load. The save must refuse, or this
    // nearly empty store would replace the user's file.
    settings_set(store, "settings", json::object());
    EXPECT_FALSE(settings_save(store).ok());
    EXPECT_EQ(read_file(dir / "settings.json"), content);
  }
}

TEST(SettingsStore, EmptyFileReadsAsEmptyStore) {
  TempDir dir;
  // Blanks alone count as an empty file, not as broken JSON.
  write_file(dir / "settings.json", "  \n");
  SettingsStore store;
  store.file = dir / "settings.json";
  ASSERT_TRUE(settings_load(store).ok());
  EXPECT_TRUE(store.entries.empty());
}

TEST(SettingsStore, FailedSaveLeavesPreviousFileAndNoTemporaryFiles) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  TempDir dir;
  write_file(dir / "settings.json", R"({"settings":{"locale":"es"}})");
  SettingsStore store;
  store.file = dir / "settings.json";
  ASSERT_TRUE(settings_load(store).ok());
  settings_set(store, "settings", json{{"locale", "en"}});

  // Mode 0500 allows reading the folder but not creating files in it, so the save cannot put a
  // temporary file there.
  ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
  auto saved = settings_save(store);
  // Permissions are restored before the result is checked, so that a failed check cannot leave
  // behind a folder that resists removal.
  ASSERT_EQ(chmod(dir.path().c_str(), 0700), 0);
  EXPECT_FALSE(saved.ok());
  EXPECT_EQ(json::parse(read_file(dir / "settings.json"))["settings"]["locale"], "es");

  // No new set is needed: the failed save kept "en" in memory, and saving again writes it.
  ASSERT_TRUE(settings_save(store).ok());
  EXPECT_EQ(json::parse(read_file(dir / "settings.json"))["settings"]["locale"], "en");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
}

TEST(SettingsStore, SaveOverAFolderFailsAndLeavesNoTemporaryFile) {
  TempDir dir;
  std::filesystem::create_directories(dir / "settings.json" / "inner");
  SettingsStore store;
  store.file = dir / "settings.json";
  // exists() sees a folder: reading it fails, so nothing is written either.
  EXPECT_FALSE(settings_save(store).ok());
  // Skips the read that stopped the first save, so this one gets as far as the rename. A file
  // cannot be renamed over a folder, and the temporary file must be removed on that failure too.
  store.loaded = true;  // as if the file had been read, so the rename itself is what fails
  EXPECT_FALSE(settings_save(store).ok());
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
  EXPECT_TRUE(std::filesystem::is_directory(dir / "settings.json" / "inner"));
}

// Four threads with 25 keys each make 100 distinct keys. Every save writes the whole store, so an
// older copy that reached the disk after a newer one would drop keys from the final file.
TEST(SettingsStore, ConcurrentWritersOnOneStoreLoseNoKey) {
  TempDir dir;
  SettingsStore store;
  store.file = dir / "settings.json";
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    // t is copied because the loop changes it while the threads run; store is shared by reference.
    writers.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        settings_set(store, "k" + std::to_string(t) + "_" + std::to_string(i), i);
        EXPECT_TRUE(settings_save(store).ok());
      }
    });
  }
  // All writers must finish before the file is read and before the store goes out of scope.
  for (auto& w : writers) w.join();
  json on_disk = json::parse(read_file(store.file));
  EXPECT_EQ(on_disk.size(), 100u);
}

}  // namespace
}  // namespace tessel
