/*
 * Reads and updates the settings object inside a key-value store backed by settings.json. The
 * load, save and record functions all start with open_store, which picks the store and makes sure
 * its file has been read. Loading then hands out a checked copy, while changes go into the
 * in-memory entries and reach the disk through settings_save. The store's mutex guards those
 * entries.
 */
#include "lib/settings/app_settings.hpp"

#include <memory>
#include <mutex>

#include "base/json_read_error.hpp"
#include "lib/session/workspace_config.hpp"
#include "lib/settings/settings_store.hpp"

namespace tessel {
namespace {

// The shell lends its store; a core without one (a tool, a test) reads the file itself.
struct StoreRef {
  // The store to use, either the shell's or `own`. A private store lives on the heap, so this
  // pointer stays valid when the StoreRef is moved out of open_store.
  SettingsStore* store = nullptr;
  std::unique_ptr<SettingsStore> own;
};

Expected<StoreRef, FileError> open_store(AppServices& app) {
  StoreRef ref;
  if (app.settings != nullptr) {
    ref.store = app.settings;
  } else {
    auto folder = app_data_folder(app);
    if (!folder) return Expected<StoreRef, FileError>::failure(folder.error());
    ref.own = std::make_unique<SettingsStore>();
    ref.own->file = folder.value() / "settings.json";
    ref.store = ref.own.get();
  }
  auto loaded = settings_load(*ref.store);
  if (!loaded) return Expected<StoreRef, FileError>::failure(FileError::io(loaded.error()));
  return ref;
}

// The settings object as stored, checked as load_app_settings checks it.
Expected<nlohmann::json, FileError> settings_object(const nlohmann::json& entries) {
  nlohmann::json settings = nlohmann::json::object();
  // `settings` wins whenever it is present, even with a wrong type; `company` counts only when
  // `settings` is absent.
  if (auto it = entries.find("settings"); it != entries.end()) {
    settings = *it;
  } else if (auto legacy = entries.find("company"); legacy != entries.end()) {
    settings = *legacy;
  }
  if (!settings.is_object()) {
    return Expected<nlohmann::json, FileError>::failure(
        FileError::io(invalid_type_message(describe_json_value(settings), "a map")));
  }
  // An absent key passes, but a stored null is not a string and fails.
  for (const char* key : {"backup_folder", "last_auto_backup_at"}) {
    auto it = settings.find(key);
    if (it != settings.end() && !it->is_string()) {
      return Expected<nlohmann::json, FileError>::failure(
          FileError::io(invalid_type_message(describe_json_value(*it), kExpectString)));
    }
  }
  return settings;
}

}  // namespace

Expected<nlohmann::json, FileError> load_app_settings(AppServices& app) {
  auto ref = open_store(app);
  if (!ref) return Expected<nlohmann::json, FileError>::failure(ref.error());
  SettingsStore& store = *ref.value().store;
  // Declared after `ref`, so the mutex is released before a private store is destroyed.
  std::lock_guard<std::mutex> lock(store.mutex);
  return settings_object(store.entries);
}

Status<FileError> save_app_settings(AppServices& app, const nlohmann::json& settings) {
  auto ref = open_store(app);
  if (!ref) return Status<FileError>::failure(ref.error());
  SettingsStore& store = *ref.value().store;
  // These three calls each lock the mutex themselves, so it must not be held here.
  settings_set(store, "settings", settings);
  settings_delete(store, "company");
  auto saved = settings_save(store);
  if (!saved) return Status<FileError>::failure(FileError::io(saved.error()));
  return success<FileError>();
}

Status<FileError> record_last_auto_backup(AppServices& app, const std::string& created_at) {
  auto ref = open_store(app);
  if (!ref) return Status<FileError>::failure(ref.error());
  SettingsStore& store = *ref.value().store;
  {
    // The entries are edited directly because settings_set would lock this non-recursive mutex
    // again. For the same reason the block ends before settings_save.
    std::lock_guard<std::mutex> lock(store.mutex);
    // A checked copy, so a failure here leaves the entries unchanged.
    auto settings = settings_object(store.entries);
    if (!settings) return Status<FileError>::failure(settings.error());
    settings.value()["last_auto_backup_at"] = created_at;
    store.entries["settings"] = std::move(settings).value();
    store.entries.erase("company");
  }
  auto saved = settings_save(store);
  if (!saved) return Status<FileError>::failure(FileError::io(saved.error()));
  return success<FileError>();
}

// A value of another type, such as 42, also gives "".
std::string settings_text(const nlohmann::json& settings, const char* key) {
  auto it = settings.find(key);
  if (it == settings.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

}  // namespace tessel
