#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/commands/command_answer.hpp"
#include "lib/session/services.hpp"
#include "model/save_call_reader.hpp"

namespace tessel {

struct RuntimeState;

enum class CommandMode { Sync, Async };

// The mode of a core command, or nullopt when the name is not in the table
// (the caller then rejects the call with "Command {} not found").
std::optional<CommandMode> core_command_mode(std::string_view name);

// Decodes the arguments, runs the body and encodes its answer. Never throws.
// Returns nullopt when the name is not a core command. Async commands may be called
// from any thread; the caller decides where they run.
// Runs the save on a call already read into records (read_save_call). Never throws.
CommandAnswer dispatch_save_call(AppServices& app, RuntimeState& state, SaveCall&& call);

std::optional<CommandAnswer> dispatch_command(AppServices& app, RuntimeState& state, std::string_view name,
                                              const nlohmann::json& args);

}  // namespace tessel
