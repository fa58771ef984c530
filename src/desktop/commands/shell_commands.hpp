#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "desktop/app_shell.hpp"
#include "desktop/bridge/command_bridge.hpp"
#include "desktop/commands/window_commands.hpp"

namespace tessel {

// Runs a shell command the permission table has already granted (key "plugin:group|command")
// through its group's handler.
void run_shell_command(Shell& shell, const std::string& key, const nlohmann::json& args, AnswerFn answer);

}  // namespace tessel
