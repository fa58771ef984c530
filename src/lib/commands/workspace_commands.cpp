/*
 * Opens, switches, saves and releases the workspace's data file, and answers the pickers and
 * folder requests around it. The opening commands go from the configured or requested path to a
 * WorkspaceSnapshot, and the leftovers beside the file are removed only once its status is Ok.
 * Most failures after the arguments are decoded travel inside the snapshot, so the interface gets
 * one shape for success and failure. The session lives in the runtime state; config.json holds the
 * path from one start to the next.
 */
#include "lib/commands/workspace_commands.hpp"

#include "base/text.hpp"
#include "lib/backup/backup.hpp"
#include "lib/backup/leftovers.hpp"
#include "lib/commands/command_args.hpp"
#include "lib/files/document_files.hpp"
#include "lib/files/path_pickers.hpp"
#include "lib/session/lock_file.hpp"
#include "lib/session/workspace_config.hpp"
#include "lib/session/workspace_open.hpp"
#include "lib/session/workspace_save.hpp"
#include "model/storage_schema_json.hpp"
#include "model/workspace_data_json.hpp"

namespace tessel {
namespace {

using nlohmann::json;

// Once a data file is open (and so locked), what interrupted work left beside it goes.
void tidy_after_open(AppServices& app, const WorkspaceSnapshot& answer) {
  // With any other status the file was not opened here, so nothing beside its path is touched.
  if (answer.status == WorkspaceStatus::Ok) remove_leftovers(app, answer.current_db_path);
}

}  // namespace

CommandAnswer workspace_bootstrap(AppServices& app, RuntimeState& state, std::string_view, const json&) {
  auto opened = bootstrap_workspace(app, state);
  // Without a readable config.json the answer reports it, and the last snapshot stays as it was.
  if (!opened) return answer_json_text(snapshot_to_text(snapshot_from_error("", "", opened.error())));
  // Moves the snapshot out instead of copying the whole workspace; `opened` must not be read after
  // this.
  WorkspaceSnapshot answer = std::move(opened).value();
  tidy_after_open(app, answer);
  // The daily automatic backup follows a successful start only; it never changes the answer.
  if (answer.status == WorkspaceStatus::Ok) run_daily_backup(app, state);
  return answer_snapshot(std::move(answer));
}

// Goes through the same opening as workspace_bootstrap, but runs no daily backup, and a
// config.json failure is answered through answer_snapshot.
CommandAnswer workspace_get_snapshot(AppServices& app, RuntimeState& state, std::string_view, const json&) {
  auto opened = bootstrap_workspace(app, state);
  if (!opened) return answer_snapshot(snapshot_from_error("", "", opened.error()));
  // Must come before the next line, which moves the snapshot away.
  tidy_after_open(app, opened.value());
  return answer_snapshot(std::move(opened).value());
}

CommandAnswer workspace_set_current_path(AppServices& app, RuntimeState& state, std::string_view command,
                                         const json& args) {
  auto db_path = path_arg(command, args, "dbPath", true);
  if (!db_path) return answer_error(db_path.error());
  auto create_if_missing = bool_arg(command, args, "createIfMissing");
  if (!create_if_missing) return answer_error(create_if_missing.error());

  // Read before the open, because a refused path has to be answered with the one that was
  // configured until now.
  auto configured = read_workspace_config(app);
  if (!configured) return answer_snapshot(snapshot_from_error("", "", configured.error()));
  const std::string previous = trimmed(configured.value());
  // The path is kept trimmed everywhere (config.json, the lock, the saves' comparison),
  // so that blanks pasted around it cannot make every later save fail.
  const std::string path = trimmed(db_path.value());

  // The path goes in twice: trimmed, as it will be kept, and exactly as the call sent it.
  WorkspaceSnapshot answer = open_workspace(app, state, path, db_path.value(), create_if_missing.value());
  // A failed open leaves config.json alone, and the answer names the old path to match. With
  // "/a/old.tessel" configured and "/b/new.tessel" refused, both path fields say "/a/old.tessel",
  // while the status still tells why the new one failed.
  if (answer.status != WorkspaceStatus::Ok) {
    answer.config_db_path = previous;
    answer.current_db_path = previous;
  } else {
    // Reached only after a successful open, so config.json never comes to name a file that this
    // call could not open. Failing to find where config.json lies is folded into the same status
    // as failing to write it.
    auto config_path = workspace_config_path(app);
    auto written = config_path ? write_workspace_config(config_path.value(), path)
                               : Status<FileError>::failure(config_path.error());
    if (!written) answer = snapshot_from_error(path, path, written.error());
  }
  // Looks at the final answer, so a snapshot replaced by the write error above is judged by its
  // new status.
  tidy_after_open(app, answer);
  return answer_snapshot(std::move(answer));
}

CommandAnswer workspace_get_default_path(AppServices& app, RuntimeState&, std::string_view, const json&) {
  auto path = default_workspace_path(app);
  // The failure is a FileError, not a text, and has to be worded before it can be answered.
  if (!path) return answer_error(file_error_text(path.error()));
  return answer_value(path.value());
}

// The save for a call that arrives as JSON. The version and the data are taken from `schema` by
// reference, so `args` must stay alive until the records have been read.
CommandAnswer workspace_save_schema(AppServices& app, RuntimeState& state, std::string_view command, const json& args) {
  auto value = value_ref_arg(command, args, "schema");
  if (!value) return answer_error(value.error());
  auto parts = storage_schema_parts(*value.value());
  // Worded as an argument error of `schema`, so it reads like the failures of the argument
  // decoders.
  if (!parts) return answer_error(invalid_args_text(command, "schema", parts.error()));
  // The records are read once, straight from the call; a `data` that is no WorkspaceData is
  // answered by the save itself (corrupt), after its checks.
  return answer_snapshot(
      save_session_workspace(app, state, parts.value().schemaVersion, read_workspace_data(*parts.value().data)));
}

// Takes over the records of the call. Only `data` is moved from, so `schemaVersion` and `complete`
// are still good to read in the same argument list.
CommandAnswer workspace_save_schema(AppServices& app, RuntimeState& state, SaveCall&& call) {
  WorkspaceSnapshot saved =
      save_session_workspace(app, state, call.schemaVersion, Expected<WorkspaceData>(std::move(call.data)), call.complete);
  // The flag is read before either branch moves `saved`. It selects the answer form for a schema
  // that is the same as the one sent.
  return saved.schema_as_sent ? answer_snapshot_unwritten(std::move(saved)) : answer_snapshot(std::move(saved));
}

CommandAnswer workspace_release_lock(AppServices& app, RuntimeState& state, std::string_view, const json&) {
  // Released before config.json is read, so an unreadable configuration cannot keep the lock held.
  release_active_lock(state);
  auto configured = read_workspace_config(app);
  if (!configured) return answer_snapshot(snapshot_from_error("", "", configured.error()));
  WorkspaceSnapshot answer;
  const std::string path = trimmed(configured.value());
  // The path is still given after the release, so the interface knows which file the closed
  // session belonged to.
  answer.config_db_path = path;
  answer.current_db_path = path;
  answer.status = WorkspaceStatus::Blocked;
  answer.status_message = "Lock liberado";
  return answer_snapshot(std::move(answer));
}

CommandAnswer workspace_pick_save_path(AppServices& app, RuntimeState& state, std::string_view, const json&) {
  return answer_path_or_null(pick_data_file_to_save(app, state));
}

CommandAnswer workspace_pick_open_path(AppServices& app, RuntimeState& state, std::string_view, const json&) {
  return answer_path_or_null(pick_data_file_to_open(app, state));
}

// Uses the configured path rather than the open session, so the state is not needed.
CommandAnswer workspace_open_current_folder(AppServices& app, RuntimeState&, std::string_view, const json&) {
  auto shown = show_data_file_folder(app);
  if (!shown) return answer_error(shown.error());
  return answer_value(nullptr);
}

}  // namespace tessel
