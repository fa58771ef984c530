#pragma once

// What every group of the window's own commands shares: the handler's shape and the command
// part of a key "plugin:group|command".

#include <string>

#include <nlohmann/json.hpp>

#include "desktop/app_shell.hpp"
#include "desktop/bridge/command_bridge.hpp"
#include "lib/commands/command_args.hpp"

namespace tessel {

// Answers one granted call of its group, at once or later, exactly once.
using ShellHandler = void (*)(Shell& shell, const std::string& key, const nlohmann::json& args, AnswerFn& answer);

// "close" of "plugin:window|close".
inline std::string command_of(const std::string& key) { return key.substr(key.find('|') + 1); }

inline CommandAnswer not_supported(const std::string& key) { return answer_error("Command " + key + " not supported"); }

}  // namespace tessel
