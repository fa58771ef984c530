#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "database/sqlite_connection.hpp"
#include "database/store_error.hpp"
#include "model/records.hpp"

namespace tessel {

// Each reads one whole table, in the load's order (clients by name without regard to the
// case of A-Z, projects with a manual position first, tasks and budget lines grouped by
// project and in their order, members by surname and name, budgets by creation). A value
// of the wrong kind, or NULL in a required column, fails with the statement layer's
// "Invalid column type {} at index: {}, name: {}".
Expected<std::vector<Client>, StoreError> load_clients(Connection& connection);
Expected<std::vector<Project>, StoreError> load_projects(Connection& connection);
Expected<std::vector<Task>, StoreError> load_tasks(Connection& connection);
Expected<std::vector<Member>, StoreError> load_members(Connection& connection);
Expected<std::vector<Budget>, StoreError> load_budgets(Connection& connection);
Expected<std::vector<BudgetLine>, StoreError> load_budget_lines(Connection& connection);

// The six tables read into records by the readers above. `exact` is left true only when
// every stored value is exactly what writing the records back would store: no NULL read
// as a field's default, no whole number read into a number field, no flag stored as
// anything but 0 or 1, and no column that the records do not have.
Expected<WorkspaceData, StoreError> load_workspace_records(Connection& connection, bool& exact);

// All six tables, read in the order above (clients, projects, tasks, members, budgets,
// budget lines), straight into the JSON form of a WorkspaceData: the object that
// workspace_data_to_json would write for the same records.
Expected<nlohmann::json, StoreError> load_workspace_data_json(Connection& connection);

// The stored `schema_version`: 1 when there is no such row or its text is not an
// unsigned 32-bit decimal number (an optional "+" and digits only).
Expected<std::uint32_t, StoreError> load_schema_version(Connection& connection);

// The reading of a stored version text, alone.
std::uint32_t parse_schema_version(std::string_view text);

}  // namespace tessel
