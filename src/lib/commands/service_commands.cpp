/*
 * Adapts the backup, document-file and dialog services to the single signature of a command body.
 * Each adapter decodes the arguments it needs, stops at the first that fails, calls its service
 * and turns the result into an answer. Dialog results become a path or null, service failures
 * become error answers, and structured results are passed on as JSON text that is already written.
 * The adapters keep nothing between calls; what must last lives in the services and the state they
 * receive.
 */
#include "lib/commands/service_commands.hpp"

#include "lib/backup/backup.hpp"
#include "lib/backup/backup_restore.hpp"
#include "lib/commands/command_args.hpp"
#include "lib/files/document_files.hpp"
#include "lib/files/path_pickers.hpp"
#include "lib/session/snapshot.hpp"

namespace tessel {
namespace {

using nlohmann::json;

// Tells "no path" from a path by null. Both branches are built as json so that the conditional has
// one type; a path that is present but empty would still be answered as a text.
CommandAnswer path_or_null(const std::optional<std::string>& path) {
  return answer_value(path ? json(*path) : json(nullptr));
}

}  // namespace

// Takes no arguments, so the command name and the JSON are left unnamed; the state is passed on to
// the picker.
CommandAnswer command_workspace_pick_save_path(AppServices& app, RuntimeState& state, std::string_view, const json&) {
  return path_or_null(workspace_pick_save_path(app, state));
}

CommandAnswer command_workspace_pick_open_path(AppServices& app, RuntimeState& state, std::string_view, const json&) {
  return path_or_null(workspace_pick_open_path(app, state));
}

// The backup pickers need only the services, unlike the workspace pickers, which also receive the
// state.
CommandAnswer command_backup_pick_folder(AppServices& app, RuntimeState&, std::string_view, const json&) {
  return path_or_null(backup_pick_folder(app));
}

CommandAnswer command_backup_pick_open_path(AppServices& app, RuntimeState&, std::string_view, const json&) {
  return path_or_null(backup_pick_open_path(app));
}

// The suggested name is required: without it the call fails before a dialog is asked for.
CommandAnswer command_pdf_pick_save_path(AppServices& app, RuntimeState& state, std::string_view command,
                                         const json& args) {
  auto suggested = string_arg(command, args, "suggestedFileName");
  if (!suggested) return answer_error(suggested.error());
  return path_or_null(pdf_pick_save_path(app, state, suggested.value()));
}

// Both arguments are decoded before the write, so a call with bad bytes leaves the target file
// alone.
CommandAnswer command_pdf_write_file(AppServices&, RuntimeState&, std::string_view command, const json& args) {
  auto path = string_arg(command, args, "path");
  if (!path) return answer_error(path.error());
  auto bytes = bytes_arg(command, args, "bytes");
  if (!bytes) return answer_error(bytes.error());
  auto written = pdf_write_file(path.value(), bytes.value());
  if (!written) return answer_error(written.error());
  return answer_value(nullptr);
}

// On success the answer is the text the service returned, not null as in the plain write.
CommandAnswer command_pdf_write_temp_and_open(AppServices&, RuntimeState&, std::string_view command, const json& args) {
  auto name = string_arg(command, args, "suggestedFileName");
  if (!name) return answer_error(name.error());
  auto bytes = bytes_arg(command, args, "bytes");
  if (!bytes) return answer_error(bytes.error());
  auto written = pdf_write_temp_and_open(name.value(), bytes.value());
  if (!written) return answer_error(written.error());
  return answer_value(written.value());
}

// The read error is passed on unchanged as the answer's error text.
CommandAnswer command_read_image_bytes(AppServices&, RuntimeState&, std::string_view command, const json& args) {
  auto path = string_arg(command, args, "path");
  if (!path) return answer_error(path.error());
  auto bytes = read_image_bytes(path.value());
  if (!bytes) return answer_error(bytes.error());
  return answer_value(json(bytes.value()));  // an array of numbers, not a text
}

// Success carries no data, so null is answered and only a failure has a text.
CommandAnswer command_workspace_open_current_folder(AppServices& app, RuntimeState&, std::string_view, const json&) {
  auto shown = workspace_open_current_folder(app);
  if (!shown) return answer_error(shown.error());
  return answer_value(nullptr);
}

// Needs no arguments: what to back up comes from the services and the state.
CommandAnswer command_backup_create(AppServices& app, RuntimeState& state, std::string_view, const json&) {
  auto made = backup_create(app, state);
  if (!made) return answer_error(made.error());
  return answer_json_text(backup_info_to_text(made.value()));  // its keys in the listed order
}

CommandAnswer command_backup_restore(AppServices& app, RuntimeState& state, std::string_view command,
                                     const json& args) {
  auto path = string_arg(command, args, "path");
  if (!path) return answer_error(path.error());
  auto restored = backup_restore(app, state, path.value());
  if (!restored) return answer_error(restored.error());
  // The snapshot goes out as finished JSON text, through the same kind of answer as the backup
  // information above.
  return answer_json_text(snapshot_to_text(restored.value()));
}

}  // namespace tessel
