/*
 * Finds a command by name in one constant table and runs its body against the services and session
 * state passed in. Each entry joins a name, a mode and a body, so core_command_mode can tell a
 * caller the mode without running anything, and dispatch_command then makes the call. Both give
 * nullopt for a name outside the table, which keeps an unknown command apart from a known one that
 * rejects.
 */
#include "lib/command_table.hpp"

#include <array>
#include <exception>

#include "lib/command_args.hpp"
#include "lib/runtime_state.hpp"
#include "lib/text.hpp"
#include "lib/workspace_commands.hpp"
#include "lib/workspace_config.hpp"

namespace tessel {

namespace {

using nlohmann::json;

// Holds references and a view only, so it is valid just for the duration of one dispatch; a body
// must not keep it for later work.
struct Call {
  AppServices& app;
  RuntimeState& state;
  std::string_view name;
  const json& args;
};

using Body = CommandAnswer (*)(const Call&);

// The body is a plain function pointer, which lets the whole table be a compile-time constant; a
// lambda with captures would not fit.
struct CommandEntry {
  std::string_view name;
  CommandMode mode;
  Body body;
};

CommandAnswer answer(json value) { return CommandAnswer{true, std::move(value), {}}; }
CommandAnswer reject(std::string text) { return CommandAnswer{false, nullptr, std::move(text)}; }

template <class T, class F>
CommandAnswer answer_or_reject(const Expected<T>& decoded, F&& then) {
  if (!decoded) return reject(decoded.error());
  return then(decoded.value());
}

// Bodies that come with the backup, document-file and dialog services.
CommandAnswer not_available(const Call& c) {
  return reject(fill("command {} is not available in this build yet", {c.name}));
}

CommandAnswer get_default_path(const Call& c) {
  auto path = default_workspace_path(c.app);
  // The file error is turned into its display text here, because a rejection carries only one
  // string.
  if (!path) return reject(file_error_text(path.error()));
  return answer(path.value());
}

// There is no rejection branch: whatever snapshot the release returns is sent as a successful
// answer.
CommandAnswer release_lock(const Call& c) { return answer(snapshot_to_json(workspace_release_lock(c.app, c.state))); }

// The table of every command the interface may call. Wiring a body in is one line.
constexpr std::array<CommandEntry, 17> kCommands{{
    {"workspace_bootstrap", CommandMode::Sync, not_available},
    {"workspace_get_snapshot", CommandMode::Sync, not_available},
    {"workspace_set_current_path", CommandMode::Sync, not_available},
    {"workspace_get_default_path", CommandMode::Sync, get_default_path},
    {"workspace_pick_save_path", CommandMode::Sync, not_available},
    {"pdf_write_file", CommandMode::Sync, not_available},
    {"pdf_write_temp_and_open", CommandMode::Sync, not_available},
    {"workspace_pick_open_path", CommandMode::Sync, not_available},
    {"workspace_open_current_folder", CommandMode::Sync, not_available},
    {"backup_pick_folder", CommandMode::Sync, not_available},
    {"backup_pick_open_path", CommandMode::Sync, not_available},
    {"backup_create", CommandMode::Sync, not_available},
    {"backup_restore", CommandMode::Sync, not_available},
    {"workspace_save_schema", CommandMode::Sync, not_available},
    {"workspace_release_lock", CommandMode::Sync, release_lock},
    {"read_image_bytes", CommandMode::Sync, not_available},
    {"pdf_pick_save_path", CommandMode::Async, not_available},
}};

const CommandEntry* find_command(std::string_view name) {
  // An exact, case-sensitive match in table order, so a name entered twice would always reach its
  // first entry. The pointer refers to static data and stays valid after the call.
  for (const auto& entry : kCommands) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace

std::optional<CommandMode> core_command_mode(std::string_view name) {
  if (const auto* entry = find_command(name)) return entry->mode;
  return std::nullopt;
}

std::optional<CommandAnswer> dispatch_command(AppServices& app, RuntimeState& state, std::string_view name,
                                              const json& args) {
  const auto* entry = find_command(name);
  // Leaves the choice to the caller: nullopt means that no body ran, while a rejection means the
  // command exists and refused.
  if (!entry) return std::nullopt;
  try {
    // Passes the table's own copy of the name, which outlives the caller's view.
    return entry->body(Call{app, state, entry->name, args});
  } catch (const std::exception& e) {
    // Nothing may cross the bridge as an exception; the answer carries the failure instead.
    return reject(std::string("Error interno: ") + e.what());
  }
}

}  // namespace tessel
