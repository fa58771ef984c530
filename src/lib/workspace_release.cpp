/*
 * Gives up the active lock first, then reads the configured database path and records the outcome
 * in the runtime state. The lock is therefore released even when the configuration cannot be read,
 * which yields an error snapshot instead.
 */
#include "lib/lock_file.hpp"
#include "lib/text.hpp"
#include "lib/workspace_commands.hpp"
#include "lib/workspace_config.hpp"

namespace tessel {

WorkspaceSnapshot workspace_release_lock(AppServices& app, RuntimeState& state) {
  release_active_lock(state);
  WorkspaceSnapshot snapshot;
  auto configured = read_workspace_config(app);
  if (!configured) {
    snapshot = snapshot_from_error("", "", configured.error());
  } else {
    const std::string path = trimmed(configured.value());
    snapshot.config_db_path = path;
    snapshot.current_db_path = path;
    snapshot.status = WorkspaceStatus::Blocked;
    snapshot.status_message = "Lock liberado";
  }
  store_snapshot(state, snapshot);
  return snapshot;
}

}  // namespace tessel
