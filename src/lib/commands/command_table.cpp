/*
 * Finds the body for a command name and runs it behind one exception barrier. A call by name goes
 * through find_command to its table entry, and answer_entry then runs the body, turns a
 * std::exception into an error answer and stores the snapshot where the entry asks for it. A save
 * call already read into records has no name or JSON arguments to look at, but it takes the same
 * answer_entry path under the entry of workspace_save_schema. The table is constant, so calls
 * share only the services and the runtime state passed in.
 */
#include "lib/commands/command_table.hpp"

#include <array>
#include <exception>

#include "base/text.hpp"
#include "lib/commands/backup_commands.hpp"
#include "lib/commands/command_body.hpp"
#include "lib/commands/document_commands.hpp"
#include "lib/commands/workspace_commands.hpp"
#include "lib/session/runtime_state.hpp"

namespace tessel {

namespace {

using nlohmann::json;

// The name views a string literal, so it stays valid for the whole run and can be handed on to the
// body.
struct CommandEntry {
  std::string_view name;
  CommandMode mode;
  CommandBody body;
  // Whether a snapshot answer becomes the last snapshot (which the dialogs read for their
  // start folder).
  bool keeps_snapshot;
};

constexpr bool kKeeps = true;
constexpr bool kAnswers = false;

// Every command the interface may call, with the body that answers it.
constexpr std::array<CommandEntry, 17> kCommands{{
    {"workspace_bootstrap", CommandMode::Sync, workspace_bootstrap, kKeeps},
    {"workspace_get_snapshot", CommandMode::Sync, workspace_get_snapshot, kKeeps},
    {"workspace_set_current_path", CommandMode::Sync, workspace_set_current_path, kKeeps},
    {"workspace_get_default_path", CommandMode::Sync, workspace_get_default_path, kAnswers},
    {"workspace_pick_save_path", CommandMode::Sync, workspace_pick_save_path, kAnswers},
    {"pdf_write_file", CommandMode::Sync, pdf_write_file, kAnswers},
    {"pdf_write_temp_and_open", CommandMode::Sync, pdf_write_temp_and_open, kAnswers},
    {"workspace_pick_open_path", CommandMode::Sync, workspace_pick_open_path, kAnswers},
    {"workspace_open_current_folder", CommandMode::Sync, workspace_open_current_folder, kAnswers},
    {"backup_pick_folder", CommandMode::Sync, backup_pick_folder, kAnswers},
    {"backup_pick_open_path", CommandMode::Sync, backup_pick_open_path, kAnswers},
    {"backup_create", CommandMode::Sync, backup_create, kAnswers},
    {"backup_restore", CommandMode::Sync, backup_restore, kKeeps},
    {"workspace_save_schema", CommandMode::Sync, workspace_save_schema, kKeeps},
    {"workspace_release_lock", CommandMode::Sync, workspace_release_lock, kKeeps},
    {"read_image_bytes", CommandMode::Sync, read_image_bytes, kAnswers},
    {"pdf_pick_save_path", CommandMode::Async, pdf_pick_save_path, kAnswers},
}};

// A linear scan with an exact comparison. The pointer refers to the constant table, so callers may
// keep it; nullptr means no entry has that name.
const CommandEntry* find_command(std::string_view name) {
  for (const auto& entry : kCommands) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Takes a callable instead of calling entry.body itself, because the save call runs a body with
// another signature.
template <class Run>
CommandAnswer answer_entry(const CommandEntry& entry, RuntimeState& state, Run&& run) {
  CommandAnswer answer;
  try {
    answer = run();
  } catch (const std::exception& e) {
    // Nothing may cross the bridge as an exception; the answer carries the failure instead.
    return answer_error(std::string("Error interno: ") + e.what());
  }
  // Both conditions matter: a flagged command can still answer without a snapshot, and the stored
  // one then stays as it was.
  if (entry.keeps_snapshot && answer.snapshot) store_snapshot(state, *answer.snapshot);
  return answer;
}

}  // namespace

std::optional<CommandMode> core_command_mode(std::string_view name) {
  if (const auto* entry = find_command(name)) return entry->mode;
  return std::nullopt;
}

CommandAnswer dispatch_save_call(AppServices& app, RuntimeState& state, SaveCall&& call) {
  // The lookup runs once, on the first save. Its result is dereferenced unchecked, so this literal
  // must stay equal to a name in kCommands.
  static const CommandEntry& entry = *find_command("workspace_save_schema");
  // The lambda moves the call's records out, so it can run only once.
  return answer_entry(entry, state, [&] { return workspace_save_schema(app, state, std::move(call)); });
}

CommandAnswer dispatch_command(AppServices& app, RuntimeState& state, std::string_view name, const json& args) {
  const auto* entry = find_command(name);
  if (!entry) return answer_error(fill("Command {} not found", {name}));
  // The body gets the table's own copy of the name, which does not depend on the caller's buffer.
  return answer_entry(*entry, state, [&] { return entry->body(app, state, entry->name, args); });
}

}  // namespace tessel
