#pragma once

#include <cstdint>

#include "base/result.hpp"
#include "lib/session/runtime_state.hpp"
#include "lib/session/services.hpp"
#include "lib/session/snapshot.hpp"
#include "model/records.hpp"

namespace tessel {

// Replaces the data file's content with the document, once the session is seen to own the
// configured file's lock; answers the document as read back, or the failure inside the snapshot.
WorkspaceSnapshot save_session_workspace(AppServices& app, RuntimeState& state, const StorageSchema& schema);
// The same with the document's records already read from it, or the reader's refusal, which
// the save answers as corrupt once its checks have passed. `sent_whole`: the records are the
// whole of what the caller sent (every list and field), so the answer may say whether the
// file now holds exactly that (schema_as_sent).
WorkspaceSnapshot save_session_workspace(AppServices& app, RuntimeState& state, std::uint32_t schema_version,
                                         Expected<WorkspaceData> data, bool sent_whole = false);

}  // namespace tessel
