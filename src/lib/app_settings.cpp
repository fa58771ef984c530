/*
 * Reads and writes the settings object inside a settings store. Loading and saving both start by
 * obtaining a loaded store, either the one lent by the services or a private one over
 * settings.json, and report failures as FileError values.
 */
#include "lib/app_settings.hpp"

#include <memory>

#include "lib/settings_store.hpp"
#include "lib/workspace_config.hpp"
#include "model/json_read_error.hpp"

namespace tessel {
namespace {

// The shell lends its store; a core without one (a tool, a test) reads the file itself.
struct StoreRef {
  // Points at the lent store or at the object held by `own`. That object lives on the heap, so the
  // pointer stays valid when the StoreRef is moved.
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

}  // namespace

Expected<nlohmann::json, FileError> load_app_settings(AppServices& app) {
  auto ref = open_store(app);
  if (!ref) return Expected<nlohmann::json, FileError>::failure(ref.error());
  SettingsStore& store = *ref.value().store;
  auto value = settings_get(store, "settings");
  // The legacy key is tried only when `settings` is absent; a `settings` value of the wrong type
  // fails below instead of falling back.
  if (!value) value = settings_get(store, "company");
  nlohmann::json settings = value ? std::move(*value) : nlohmann::json::object();
  if (!settings.is_object()) {
    return Expected<nlohmann::json, FileError>::failure(
        FileError::io(invalid_type_message(describe_json_value(settings), "a map")));
  }
  // A missing key is accepted, but a present null is not a string and fails the load.
  for (const char* key : {"backup_folder", "last_auto_backup_at"}) {
    auto it = settings.find(key);
    if (it != settings.end() && !it->is_string()) {
      return Expected<nlohmann::json, FileError>::failure(
          FileError::io(invalid_type_message(describe_json_value(*it), kExpectString)));
    }
  }
  return settings;
}

Status<FileError> save_app_settings(AppServices& app, const nlohmann::json& settings) {
  auto ref = open_store(app);
  if (!ref) return Status<FileError>::failure(ref.error());
  SettingsStore& store = *ref.value().store;
  settings_set(store, "settings", settings);
  // Both changes precede the single save, so one write carries them.
  settings_delete(store, "company");
  auto saved = settings_save(store);
  if (!saved) return Status<FileError>::failure(FileError::io(saved.error()));
  return success<FileError>();
}

std::string settings_text(const nlohmann::json& settings, const char* key) {
  auto it = settings.find(key);
  // A value of another type also yields "", since get<std::string> would throw on it.
  if (it == settings.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

}  // namespace tessel
