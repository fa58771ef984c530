#pragma once

// The window's only door to the core's session: its state, its command table and the
// release of the lock at exit.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/commands/command_table.hpp"
#include "lib/session/services.hpp"

namespace tessel {

struct RuntimeState;

// Created once, with every slot empty; it lives until the process ends.
RuntimeState* create_runtime_state();
// The exit hook: closes the connection and deletes our lock file if we still own it.
void release_session(RuntimeState* state);

std::optional<CommandMode> core_mode(std::string_view name);
CommandAnswer run_save_call(AppServices& app, RuntimeState* state, SaveCall&& call);
std::optional<CommandAnswer> run_core_command(AppServices& app, RuntimeState* state, std::string_view name,
                                              const nlohmann::json& args);

}  // namespace tessel
