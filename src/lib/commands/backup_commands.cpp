/*
 * Adapts the backup services to the command signature: arguments are decoded, the service is
 * called, and its result or error text becomes a CommandAnswer. The session state is handed
 * through to the services that change or read the workspace, while the two dialogs need only the
 * application services.
 */
#include "lib/commands/backup_commands.hpp"

#include "lib/backup/backup.hpp"
#include "lib/backup/backup_restore.hpp"
#include "lib/commands/command_args.hpp"
#include "lib/files/path_pickers.hpp"

namespace tessel {

using nlohmann::json;

CommandAnswer backup_create(AppServices& app, RuntimeState& state, std::string_view, const json&) {
  auto made = create_backup(app, state, false);
  if (!made) return answer_error(file_error_text(made.error()));
  return answer_json_text(backup_info_to_text(made.value()));  // its keys in the listed order
}

CommandAnswer backup_restore(AppServices& app, RuntimeState& state, std::string_view command, const json& args) {
  auto path = path_arg(command, args, "path");
  // A path with control characters is refused here, before the restore starts. Blanks are not
  // trimmed for the check, so even a trailing line feed counts.
  if (!path) return answer_error(path.error());
  auto restored = restore_backup(app, state, path.value());
  if (!restored) return answer_error(file_error_text(restored.error()));
  // Moves the snapshot out of the result, which must not be read afterwards.
  return answer_snapshot(std::move(restored).value());
}

CommandAnswer backup_pick_folder(AppServices& app, RuntimeState&, std::string_view, const json&) {
  return answer_path_or_null(pick_backup_folder(app));
}

CommandAnswer backup_pick_open_path(AppServices& app, RuntimeState&, std::string_view, const json&) {
  return answer_path_or_null(pick_backup_file(app));
}

}  // namespace tessel
