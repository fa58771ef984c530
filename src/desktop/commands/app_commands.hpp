#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "desktop/commands/shell_group.hpp"

namespace tessel {

// "plugin:app|…": the program's name, identifier and version.
void app_command(Shell& shell, const std::string& key, const nlohmann::json& args, AnswerFn& answer);
// "plugin:event|…": the page's listeners and its own emissions.
void event_command(Shell& shell, const std::string& key, const nlohmann::json& args, AnswerFn& answer);
// "plugin:process|exit" and "|restart".
void process_command(Shell& shell, const std::string& key, const nlohmann::json& args, AnswerFn& answer);
// "plugin:resources|close": lets go of a handle the page held (a settings store, an update).
void resources_command(Shell& shell, const std::string& key, const nlohmann::json& args, AnswerFn& answer);

}  // namespace tessel
