#pragma once

#include <string>

#include "lib/session/runtime_state.hpp"
#include "lib/session/services.hpp"
#include "lib/session/snapshot.hpp"
#include "model/records.hpp"

namespace tessel {

// The workspace commands. Each answers a snapshot that carries any failure, and keeps a
// copy of it as the last snapshot.

// Opens the current data file at start-up; after a successful open, the daily backup.
WorkspaceSnapshot workspace_bootstrap(AppServices& app, RuntimeState& state);
// Opens the current data file again and reloads it.
WorkspaceSnapshot workspace_get_snapshot(AppServices& app, RuntimeState& state);
// Opens another data file; it becomes the configured one only when the open succeeded.
WorkspaceSnapshot workspace_set_current_path(AppServices& app, RuntimeState& state, const std::string& db_path,
                                             bool create_if_missing);
// Closes the session: connection closed, lock file released. Answers `blocked` "Lock liberado".
WorkspaceSnapshot workspace_release_lock(AppServices& app, RuntimeState& state);
// Replaces the data file's content with the document, once the session is seen to own the
// configured file's lock.
WorkspaceSnapshot workspace_save_schema(AppServices& app, RuntimeState& state, const StorageSchema& schema);
// The same with the document's records already read from it, or the reader's refusal, which
// the save answers as corrupt once its checks have passed.
WorkspaceSnapshot workspace_save_schema(AppServices& app, RuntimeState& state, std::uint32_t schema_version,
                                        Expected<WorkspaceData> data);

}  // namespace tessel
