#pragma once

// Putting a backup back in place of the current data file. The backup is checked in full
// (a working copy beside the data file, PRAGMA quick_check, the whole document loaded) before
// anything is swapped; the session keeps its lock file throughout; the file that was replaced
// stays under a ".bak-" name until the restored one has loaded, and comes back if it does not.

#include <string>

#include "base/file_error.hpp"
#include "base/result.hpp"
#include "lib/session/runtime_state.hpp"
#include "lib/session/services.hpp"
#include "lib/session/snapshot.hpp"

namespace tessel {

// SQLite backups (any extension) and JSON documents; the kind is told by the content. Answers
// the snapshot of the restored file, "Copia restaurada".
Expected<WorkspaceSnapshot, FileError> restore_backup(AppServices& app, RuntimeState& state,
                                                      const std::string& backup_path);

}  // namespace tessel
