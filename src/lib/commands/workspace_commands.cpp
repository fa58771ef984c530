#include "lib/commands/workspace_commands.hpp"

#include "base/text.hpp"
#include "lib/backup/backup.hpp"
#include "lib/backup/leftovers.hpp"
#include "lib/session/lock_file.hpp"
#include "lib/session/workspace_config.hpp"
#include "lib/session/workspace_open.hpp"

namespace tessel {
namespace {

// Once a data file is open (and so locked), what interrupted work left beside it goes.
void tidy_after_open(AppServices& app, const WorkspaceSnapshot& answer) {
  if (answer.status == WorkspaceStatus::Ok) remove_leftovers(app, answer.current_db_path);
}

}  // namespace

WorkspaceSnapshot workspace_bootstrap(AppServices& app, RuntimeState& state) {
  WorkspaceSnapshot answer = bootstrap_workspace(app, state);
  tidy_after_open(app, answer);
  // The daily automatic backup follows a successful start only; it never changes the answer.
  if (answer.status == WorkspaceStatus::Ok) run_daily_backup(app, state);
  return answer;
}

WorkspaceSnapshot workspace_get_snapshot(AppServices& app, RuntimeState& state) {
  WorkspaceSnapshot answer = bootstrap_workspace(app, state);
  tidy_after_open(app, answer);
  store_snapshot(state, answer);
  return answer;
}

WorkspaceSnapshot workspace_set_current_path(AppServices& app, RuntimeState& state, const std::string& db_path,
                                             bool create_if_missing) {
  auto configured = read_workspace_config(app);
  if (!configured) {
    WorkspaceSnapshot answer = snapshot_from_error("", "", configured.error());
    store_snapshot(state, answer);
    return answer;
  }
  const std::string previous = trimmed(configured.value());
  // The path is kept trimmed everywhere (config.json, the lock, the saves' comparison),
  // so that blanks pasted around it cannot make every later save fail.
  const std::string path = trimmed(db_path);

  WorkspaceSnapshot answer = open_workspace(app, state, path, db_path, create_if_missing);
  if (answer.status != WorkspaceStatus::Ok) {
    answer.config_db_path = previous;
    answer.current_db_path = previous;
  } else {
    auto config_path = workspace_config_path(app);
    auto written = config_path ? write_workspace_config(config_path.value(), path)
                               : Status<FileError>::failure(config_path.error());
    if (!written) answer = snapshot_from_error(path, path, written.error());
  }
  tidy_after_open(app, answer);
  store_snapshot(state, answer);
  return answer;
}

WorkspaceSnapshot workspace_release_lock(AppServices& app, RuntimeState& state) {
  release_active_lock(state);
  WorkspaceSnapshot answer;
  auto configured = read_workspace_config(app);
  if (!configured) {
    answer = snapshot_from_error("", "", configured.error());
  } else {
    const std::string path = trimmed(configured.value());
    answer.config_db_path = path;
    answer.current_db_path = path;
    answer.status = WorkspaceStatus::Blocked;
    answer.status_message = "Lock liberado";
  }
  store_snapshot(state, answer);
  return answer;
}

}  // namespace tessel
