#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "desktop/app_shell.hpp"
#include "desktop/bridge/command_bridge.hpp"

namespace tessel {

// Runs a shell command the permission table has already granted (key "plugin:group|command").
void run_shell_command(Shell& shell, const std::string& key, const nlohmann::json& args, AnswerFn answer);

// The close-request road shared by the title bar's close and the window manager's: the page
// hears of it first when it listens for it, and then decides; otherwise the window goes.
void request_window_close(Shell& shell);
void destroy_window(Shell& shell);

// Ends the main loop; the exit hook runs after it.
void quit_application(Shell& shell, int exit_code);

}  // namespace tessel
