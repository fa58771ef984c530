#pragma once

#include <filesystem>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace tessel {

// The key-value settings store kept in settings.json in the application data folder.
// One object per file in the process; the interface's store calls and the core's
// backup service both go through it, so neither overwrites the other's keys.
struct SettingsStore {
  std::filesystem::path file;
  std::mutex mutex;
  nlohmann::json entries = nlohmann::json::object();
  bool loaded = false;
};

// Reads the file into the store (a missing file is an empty store).
Status<> settings_load(SettingsStore& store);
// nullopt when the key is not present.
std::optional<nlohmann::json> settings_get(SettingsStore& store, const std::string& key);
void settings_set(SettingsStore& store, const std::string& key, nlohmann::json value);
bool settings_delete(SettingsStore& store, const std::string& key);
// Writes the whole store through a temporary file and a rename.
Status<> settings_save(SettingsStore& store);

}  // namespace tessel
