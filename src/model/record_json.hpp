#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "model/records.hpp"

namespace tessel {

// Strict readers and writers of the six record kinds.
//
// A record is read from a JSON object (by key) or from a JSON array (its values in the
// record's field order, see records.hpp). Every key may be missing and takes the field's
// default; keys that name no field are skipped; an array shorter than the record leaves
// the trailing fields at their defaults, a longer one is refused. Types are strict: a
// text takes only a string, null only where the field is optional, an integer field only
// a JSON integer within range. The first error ends the read; the error is the reader's
// message ("invalid type: null, expected a string" and the like, see json_read_error.hpp).
//
// Objects are read in the order of their keys, which for nlohmann::json is ascending byte
// order: of two faulty values, the one under the lower key is reported.
//
// `*_from_json` takes either form and refuses anything else expecting "struct Client" etc.
// `*_list_from_array` reads a JSON array of records, refusing a non-array expecting
// "a sequence"; the first failing element's error ends it.
//
// The writers give a JSON object with every key of the record, always (absent optional
// texts as null); the object keeps its keys in ascending order, as every nlohmann::json does.

Expected<Client> client_from_object(const nlohmann::json& object);
Expected<Client> client_from_array(const nlohmann::json& array);
Expected<Client> client_from_json(const nlohmann::json& value);
Expected<std::vector<Client>> client_list_from_array(const nlohmann::json& value);
nlohmann::json client_to_json(const Client& record);
nlohmann::json client_to_json(Client&& record);

Expected<Project> project_from_object(const nlohmann::json& object);
Expected<Project> project_from_array(const nlohmann::json& array);
Expected<Project> project_from_json(const nlohmann::json& value);
Expected<std::vector<Project>> project_list_from_array(const nlohmann::json& value);
nlohmann::json project_to_json(const Project& record);
nlohmann::json project_to_json(Project&& record);

Expected<Task> task_from_object(const nlohmann::json& object);
Expected<Task> task_from_array(const nlohmann::json& array);
Expected<Task> task_from_json(const nlohmann::json& value);
Expected<std::vector<Task>> task_list_from_array(const nlohmann::json& value);
nlohmann::json task_to_json(const Task& record);
nlohmann::json task_to_json(Task&& record);

Expected<Member> member_from_object(const nlohmann::json& object);
Expected<Member> member_from_array(const nlohmann::json& array);
Expected<Member> member_from_json(const nlohmann::json& value);
Expected<std::vector<Member>> member_list_from_array(const nlohmann::json& value);
nlohmann::json member_to_json(const Member& record);
nlohmann::json member_to_json(Member&& record);

Expected<Budget> budget_from_object(const nlohmann::json& object);
Expected<Budget> budget_from_array(const nlohmann::json& array);
Expected<Budget> budget_from_json(const nlohmann::json& value);
Expected<std::vector<Budget>> budget_list_from_array(const nlohmann::json& value);
nlohmann::json budget_to_json(const Budget& record);
nlohmann::json budget_to_json(Budget&& record);

Expected<BudgetLine> budget_line_from_object(const nlohmann::json& object);
Expected<BudgetLine> budget_line_from_array(const nlohmann::json& array);
Expected<BudgetLine> budget_line_from_json(const nlohmann::json& value);
Expected<std::vector<BudgetLine>> budget_line_list_from_array(const nlohmann::json& value);
nlohmann::json budget_line_to_json(const BudgetLine& record);
nlohmann::json budget_line_to_json(BudgetLine&& record);

}  // namespace tessel
