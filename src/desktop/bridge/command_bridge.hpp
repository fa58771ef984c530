#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "desktop/app_shell.hpp"
#include "lib/commands/command_table.hpp"
#include "model/save_call_reader.hpp"

namespace tessel {

// Answers one page call; always invoked on the main thread, exactly once.
using AnswerFn = std::function<void(CommandAnswer)>;

// Connects the page's script message handler to the command routing.
void install_command_bridge(Shell& shell, WebKitUserContentManager* content);

// Routes one call: shell commands ("plugin:…") through the permission table, the core's
// commands to the ordered worker (or, for the async one, a thread of its own).
void route_command(Shell& shell, const std::string& name, nlohmann::json args, AnswerFn answer);
// Routes a save call already read into records to the ordered worker, like the save itself.
void route_save_call(Shell& shell, SaveCall call, AnswerFn answer);

// Delivers an event to the page's listeners of that name.
void emit_to_page(Shell& shell, const std::string& event, const nlohmann::json& payload);

}  // namespace tessel
