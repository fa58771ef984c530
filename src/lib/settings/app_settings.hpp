#pragma once

// The core's side of settings.json: the settings object that the interface owns, of which the
// core reads `backup_folder` and `last_auto_backup_at` and writes back only the latter.
// Every other key is kept exactly as it was found.

#include <string>

#include <nlohmann/json.hpp>

#include "base/file_error.hpp"
#include "base/result.hpp"
#include "lib/session/services.hpp"

namespace tessel {

// The whole settings object (key `settings`, else the legacy `company`, else an empty object).
// Fails with Io when the store cannot be read, the value is not an object, or one of the two
// keys the core uses is not a text.
Expected<nlohmann::json, FileError> load_app_settings(AppServices& app);

// Stores the object under `settings`, drops the legacy `company` and writes the file.
Status<FileError> save_app_settings(AppServices& app, const nlohmann::json& settings);

// Sets `last_auto_backup_at` in the settings object (moving a legacy `company` object to
// `settings`) and writes the file. The change is made in one step under the store's lock, so a
// change the interface makes meanwhile is neither lost nor undone. Fails like load_app_settings
// when the object cannot be read, and with Io when the file cannot be written.
Status<FileError> record_last_auto_backup(AppServices& app, const std::string& created_at);

// A text key of a settings object already checked by load_app_settings; "" when absent.
std::string settings_text(const nlohmann::json& settings, const char* key);

}  // namespace tessel
