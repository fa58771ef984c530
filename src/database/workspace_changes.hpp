#pragma once

#include "base/result.hpp"
#include "database/sqlite_connection.hpp"
#include "database/store_error.hpp"
#include "model/records.hpp"

namespace tessel {

// Brings tables that hold exactly `known` to hold exactly `document`, writing only the rows
// that differ: new records are inserted, changed ones updated in place, missing ones
// deleted. Runs inside the caller's transaction and leaves the rows as the whole rewrite
// of the save would (the same values; only SQLite's internal row numbers differ).
//
// Gives false, having written nothing, when the document is one that the whole rewrite
// refuses or treats specially: a key repeated within a list (a repeated id, two budgets for
// one project) or a record whose parent is missing from the document. The caller then
// rewrites the tables whole, which gives the refusal in its own words. Also false, having
// written nothing, when so many rows differ that the whole rewrite is the cheaper way to the
// same rows (a save that gives every project a new id).
Expected<bool, StoreError> write_changed_rows(Connection& connection, const WorkspaceData& known,
                                              const WorkspaceData& document);

}  // namespace tessel
