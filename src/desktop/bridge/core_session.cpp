/*
 * Forwards the window's calls to the core, passing the one RuntimeState by pointer; the command
 * calls dereference it without a check, so create_runtime_state has to come first.
 */
#include "desktop/bridge/core_session.hpp"

#include "lib/session/lock_file.hpp"
#include "lib/session/runtime_state.hpp"

namespace tessel {

RuntimeState* create_runtime_state() { return new RuntimeState(); }

void release_session(RuntimeState* state) {
  // Null means no state was created, so there is nothing to release.
  if (state) release_active_lock(*state);
}

std::optional<CommandMode> core_mode(std::string_view name) { return core_command_mode(name); }

CommandAnswer run_save_call(AppServices& app, RuntimeState* state, SaveCall&& call) {
  return dispatch_save_call(app, *state, std::move(call));
}

std::optional<CommandAnswer> run_core_command(AppServices& app, RuntimeState* state, std::string_view name,
                                              const nlohmann::json& args) {
  return dispatch_command(app, *state, name, args);
}

}  // namespace tessel
