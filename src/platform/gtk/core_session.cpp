/*
 * Connects the window to the session's commands when both session headers are found at compile
 * time; otherwise the same functions give empty answers, so callers need no condition of their
 * own.
 */
#include "platform/gtk/core_session.hpp"

#if __has_include("lib/runtime_state.hpp") && __has_include("lib/lock_file.hpp")
#define TESSEL_HAVE_SESSION 1
#include "lib/lock_file.hpp"
#include "lib/runtime_state.hpp"
#else
#define TESSEL_HAVE_SESSION 0
#endif

namespace tessel {

#if TESSEL_HAVE_SESSION

// The caller receives a raw pointer from `new`; release_session gives up the lock but does not
// delete the state.
RuntimeState* create_runtime_state() { return new RuntimeState(); }

void release_session(RuntimeState* state) {
  if (state) release_active_lock(*state);
}

std::optional<CommandMode> core_mode(std::string_view name) { return core_command_mode(name); }

// `state` is dereferenced untested, so it must not be null here, unlike in release_session.
std::optional<CommandAnswer> run_core_command(AppServices& app, RuntimeState* state, std::string_view name,
                                              const nlohmann::json& args) {
  return dispatch_command(app, *state, name, args);
}

#else

// Until the session joins the build the window serves no core command.
RuntimeState* create_runtime_state() { return nullptr; }
void release_session(RuntimeState*) {}
std::optional<CommandMode> core_mode(std::string_view) { return std::nullopt; }
std::optional<CommandAnswer> run_core_command(AppServices&, RuntimeState*, std::string_view, const nlohmann::json&) {
  return std::nullopt;
}

#endif

}  // namespace tessel
