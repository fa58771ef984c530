#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "desktop/commands/shell_group.hpp"

namespace tessel {

// "plugin:window|…": moving, sizing, the window's state and the monitors.
void window_command(Shell& shell, const std::string& key, const nlohmann::json& args, AnswerFn& answer);
// "plugin:webview|…": the web view's place and size.
void webview_command(Shell& shell, const std::string& key, const nlohmann::json& args, AnswerFn& answer);

// The close-request road shared by the title bar's close and the window manager's: the page
// hears of it first when it listens for it, and then decides; otherwise the window goes.
void request_window_close(Shell& shell);
void destroy_window(Shell& shell);

// Ends the main loop; the exit hook runs after it.
void quit_application(Shell& shell, int exit_code);

}  // namespace tessel
