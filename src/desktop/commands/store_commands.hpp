#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "desktop/commands/shell_group.hpp"

namespace tessel {

// "plugin:store|…": key-value settings stores, one JSON file each in the application data folder.
void store_command(Shell& shell, const std::string& key, const nlohmann::json& args, AnswerFn& answer);

}  // namespace tessel
