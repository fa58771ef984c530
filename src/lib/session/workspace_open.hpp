#pragma once

#include <string>

#include "base/file_error.hpp"
#include "base/result.hpp"
#include "lib/session/runtime_state.hpp"
#include "lib/session/services.hpp"
#include "lib/session/snapshot.hpp"

namespace tessel {

// Turns a path into the open session: takes the lock, imports a legacy JSON document,
// loads the workspace and records lock and connection in the state. Never fails: every
// failure is inside the answer, and a failed open leaves the previous session as it was.
WorkspaceSnapshot open_workspace(AppServices& app, RuntimeState& state, const std::string& configured_path,
                                 const std::string& data_path, bool create_if_missing);

// Opens the configured data file, or the default one when none is configured. Only the
// default data file is created when missing: a configured file that has gone away (an
// unmounted share, a moved file) is reported, not silently replaced by an empty one. Fails
// only when config.json cannot be read.
Expected<WorkspaceSnapshot, FileError> bootstrap_workspace(AppServices& app, RuntimeState& state);

}  // namespace tessel
