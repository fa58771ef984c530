#pragma once

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "model/records.hpp"

namespace tessel {

// Readers and writers of the six record lists.
//
// Object form: the keys `clients`, `projects`, `tasks`, `members`, `budgets`,
// `budgetLines`, each an array of records (null refused expecting "a sequence"); a missing
// key gives an empty list; other keys are skipped. Array form: up to six lists in that
// order, a shorter array leaves the rest empty, seven or more is refused.
// `read_workspace_data` takes either form and refuses any other value expecting
// "struct WorkspaceData"; the save applies it to a document's `data`.

Expected<WorkspaceData> workspace_data_from_object(const nlohmann::json& object);
Expected<WorkspaceData> workspace_data_from_array(const nlohmann::json& array);
Expected<WorkspaceData> read_workspace_data(const nlohmann::json& value);

// An object with all six keys, each an array of record objects in the list's order. The
// rvalue form moves the records' texts into the result instead of copying them.
nlohmann::json workspace_data_to_json(const WorkspaceData& data);
nlohmann::json workspace_data_to_json(WorkspaceData&& data);

}  // namespace tessel
