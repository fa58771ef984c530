#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "desktop/commands/shell_group.hpp"

namespace tessel {

// "plugin:dialog|open" and "|save": the page's own file dialogs (the logo picker).
void dialog_command(Shell& shell, const std::string& key, const nlohmann::json& args, AnswerFn& answer);

}  // namespace tessel
