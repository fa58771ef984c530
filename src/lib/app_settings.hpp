#pragma once

// The core's side of settings.json: the settings object that the interface owns, of which the
// core reads `backup_folder` and `last_auto_backup_at` and writes back only the latter.
// Every other key is kept exactly as it was found.

#include <string>

#include <nlohmann/json.hpp>

#include "lib/file_error.hpp"
#include "lib/result.hpp"
#include "lib/services.hpp"

namespace tessel {

// The whole settings object (key `settings`, else the legacy `company`, else an empty object).
// Fails with Io when the store cannot be read, the value is not an object, or one of the two
// keys the core uses is not a text.
Expected<nlohmann::json, FileError> load_app_settings(AppServices& app);

// Stores the object under `settings`, drops the legacy `company` and writes the file.
Status<FileError> save_app_settings(AppServices& app, const nlohmann::json& settings);

// A text key of a settings object already checked by load_app_settings; "" when absent.
std::string settings_text(const nlohmann::json& settings, const char* key);

}  // namespace tessel
