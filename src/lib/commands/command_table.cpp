#include "lib/commands/command_table.hpp"

#include <array>
#include <exception>

#include "base/text.hpp"
#include "lib/commands/command_args.hpp"
#include "lib/commands/service_commands.hpp"
#include "lib/commands/workspace_commands.hpp"
#include "lib/session/runtime_state.hpp"
#include "lib/session/workspace_config.hpp"
#include "model/storage_schema_json.hpp"
#include "model/workspace_data_json.hpp"

namespace tessel {

namespace {

using nlohmann::json;

using Body = CommandAnswer (*)(AppServices& app, RuntimeState& state, std::string_view command, const json& args);

struct CommandEntry {
  std::string_view name;
  CommandMode mode;
  Body body;
};

CommandAnswer snapshot_answer(const WorkspaceSnapshot& snapshot) {
  return answer_json_text(snapshot_to_text(snapshot));
}

CommandAnswer bootstrap(AppServices& app, RuntimeState& state, std::string_view, const json&) {
  return snapshot_answer(workspace_bootstrap(app, state));
}

CommandAnswer get_snapshot(AppServices& app, RuntimeState& state, std::string_view, const json&) {
  return snapshot_answer(workspace_get_snapshot(app, state));
}

CommandAnswer set_current_path(AppServices& app, RuntimeState& state, std::string_view command, const json& args) {
  auto db_path = string_arg(command, args, "dbPath");
  if (!db_path) return answer_error(db_path.error());
  auto create = bool_arg(command, args, "createIfMissing");
  if (!create) return answer_error(create.error());
  return snapshot_answer(workspace_set_current_path(app, state, db_path.value(), create.value()));
}

CommandAnswer get_default_path(AppServices& app, RuntimeState&, std::string_view, const json&) {
  auto path = default_workspace_path(app);
  if (!path) return answer_error(file_error_text(path.error()));
  return answer_value(path.value());
}

CommandAnswer save_schema(AppServices& app, RuntimeState& state, std::string_view command, const json& args) {
  auto value = value_ref_arg(command, args, "schema");
  if (!value) return answer_error(value.error());
  auto parts = storage_schema_parts(*value.value());
  if (!parts) return answer_error(invalid_args_text(command, "schema", parts.error()));
  // The records are read once, straight from the call; a `data` that is no WorkspaceData is
  // answered by the save itself (corrupt), after its checks.
  return snapshot_answer(
      workspace_save_schema(app, state, parts.value().schemaVersion, read_workspace_data(*parts.value().data)));
}

CommandAnswer release_lock(AppServices& app, RuntimeState& state, std::string_view, const json&) {
  return snapshot_answer(workspace_release_lock(app, state));
}

// Every command the interface may call, with the body that answers it.
constexpr std::array<CommandEntry, 17> kCommands{{
    {"workspace_bootstrap", CommandMode::Sync, bootstrap},
    {"workspace_get_snapshot", CommandMode::Sync, get_snapshot},
    {"workspace_set_current_path", CommandMode::Sync, set_current_path},
    {"workspace_get_default_path", CommandMode::Sync, get_default_path},
    {"workspace_pick_save_path", CommandMode::Sync, command_workspace_pick_save_path},
    {"pdf_write_file", CommandMode::Sync, command_pdf_write_file},
    {"pdf_write_temp_and_open", CommandMode::Sync, command_pdf_write_temp_and_open},
    {"workspace_pick_open_path", CommandMode::Sync, command_workspace_pick_open_path},
    {"workspace_open_current_folder", CommandMode::Sync, command_workspace_open_current_folder},
    {"backup_pick_folder", CommandMode::Sync, command_backup_pick_folder},
    {"backup_pick_open_path", CommandMode::Sync, command_backup_pick_open_path},
    {"backup_create", CommandMode::Sync, command_backup_create},
    {"backup_restore", CommandMode::Sync, command_backup_restore},
    {"workspace_save_schema", CommandMode::Sync, save_schema},
    {"workspace_release_lock", CommandMode::Sync, release_lock},
    {"read_image_bytes", CommandMode::Sync, command_read_image_bytes},
    {"pdf_pick_save_path", CommandMode::Async, command_pdf_pick_save_path},
}};

const CommandEntry* find_command(std::string_view name) {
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

CommandAnswer dispatch_save_call(AppServices& app, RuntimeState& state, SaveCall&& call) {
  try {
    return snapshot_answer(
        workspace_save_schema(app, state, call.schemaVersion, Expected<WorkspaceData>(std::move(call.data))));
  } catch (const std::exception& e) {
    return answer_error(std::string("Error interno: ") + e.what());
  }
}

std::optional<CommandAnswer> dispatch_command(AppServices& app, RuntimeState& state, std::string_view name,
                                              const json& args) {
  const auto* entry = find_command(name);
  if (!entry) return std::nullopt;
  try {
    return entry->body(app, state, entry->name, args);
  } catch (const std::exception& e) {
    // Nothing may cross the bridge as an exception; the answer carries the failure instead.
    return answer_error(std::string("Error interno: ") + e.what());
  }
}

}  // namespace tessel
