#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/commands/command_answer.hpp"
#include "lib/session/runtime_state.hpp"
#include "lib/session/services.hpp"

namespace tessel {

// What the table calls for one command: the services, the state, the command's own name (its
// argument errors carry it) and the call's arguments object. Bodies are named after their
// command; decoding an argument, running the service and encoding the answer is all they do.
using CommandBody = CommandAnswer (*)(AppServices& app, RuntimeState& state, std::string_view command,
                                      const nlohmann::json& args);

}  // namespace tessel
