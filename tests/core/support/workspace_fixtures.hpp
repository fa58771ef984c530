#pragma once

#include <nlohmann/json.hpp>

namespace tessel::testing {

// A workspace's six collections, all empty but the clients given.
inline nlohmann::json workspace_data(nlohmann::json clients = nlohmann::json::array()) {
  using nlohmann::json;
  return {{"clients", std::move(clients)}, {"projects", json::array()}, {"tasks", json::array()},
          {"members", json::array()},      {"budgets", json::array()},  {"budgetLines", json::array()}};
}

// A save call's `schema` holding workspace_data(clients).
inline nlohmann::json workspace_schema(nlohmann::json clients = nlohmann::json::array()) {
  return {{"schemaVersion", 1}, {"data", workspace_data(std::move(clients))}};
}

}  // namespace tessel::testing
