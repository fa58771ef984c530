#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/commands/command_answer.hpp"
#include "lib/session/services.hpp"
#include "model/save_call_reader.hpp"

namespace tessel {

struct RuntimeState;

enum class CommandMode { Sync, Async };

// The mode of a core command, or nullopt when the name is not in the table.
std::optional<CommandMode> core_command_mode(std::string_view name);

// Answers one call: decodes the arguments, runs the body, keeps a snapshot answer as the last
// snapshot where the command's entry says so, and encodes the answer. A name that is not in
// the table (matched exactly, case included) is answered "Command {} not found" and touches
// nothing. Never throws. Async commands may be called from any thread; the caller decides
// where they run.
CommandAnswer dispatch_command(AppServices& app, RuntimeState& state, std::string_view name,
                               const nlohmann::json& args);

// The same for a save call already read into records (read_save_call).
CommandAnswer dispatch_save_call(AppServices& app, RuntimeState& state, SaveCall&& call);

}  // namespace tessel
