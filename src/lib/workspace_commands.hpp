#pragma once

#include <string>

#include "lib/runtime_state.hpp"
#include "lib/services.hpp"
#include "lib/snapshot.hpp"

namespace tessel {

// Closes the session: connection closed, lock file released. Answers `blocked` "Lock liberado".
WorkspaceSnapshot workspace_release_lock(AppServices& app, RuntimeState& state);

}  // namespace tessel
