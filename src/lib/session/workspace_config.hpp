#pragma once

#include <filesystem>
#include <string>

#include "base/file_error.hpp"
#include "base/result.hpp"
#include "lib/session/services.hpp"

namespace tessel {

// The data file's name in the data folder when the user has chosen none.
inline constexpr const char* kDefaultDataFileName = "mi-taller.tessel";

// The per-user application data folder ($XDG_DATA_HOME/com.pelmorant.tessel), created when missing.
// `app.app_data_dir` wins when the shell or a test has set it.
Expected<std::filesystem::path, FileError> app_data_folder(const AppServices& app);

Expected<std::filesystem::path, FileError> workspace_config_path(const AppServices& app);

// The configured data path exactly as stored; the empty text when none is chosen.
// Creates config.json when missing and converts or resets any other form to the current one.
Expected<std::string, FileError> read_workspace_config(const AppServices& app);

// Replaces config.json through a temporary sibling and a rename: the old or the new file,
// never a half-written one.
Status<FileError> write_workspace_config(const std::filesystem::path& config_path, const std::string& db_path);

// The written form: "{\n  \"dbPath\": \"...\"\n}" without a final line feed.
std::string workspace_config_to_json(const std::string& db_path);

// "mi-taller.tessel" in the data folder, unless only a data file of an earlier version is there.
Expected<std::string, FileError> default_workspace_path(const AppServices& app);

}  // namespace tessel
