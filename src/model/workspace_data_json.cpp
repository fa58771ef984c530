/*
 * Converts between a JSON value and the six record lists. Reading goes through read_list, which
 * numbers the lists by their place in the array form; the object form first maps each key to that
 * number, so both forms share the same list readers, and the first list that fails ends the read
 * with its error. Writing goes through to_json, which serves both the copying and the moving
 * overload by one flag.
 */
#include "model/workspace_data_json.hpp"

#include <string_view>
#include <utility>

#include "base/json_read_error.hpp"
#include "model/record_json.hpp"

namespace tessel {

using json = nlohmann::json;

namespace {

constexpr std::string_view kExpectWorkspaceData = "struct WorkspaceData";
// Must agree with the cases of read_list and the numbers list_index gives.
constexpr std::size_t kListCount = 6;

// Unwraps a list reader's answer: the list moves into `out`, or the error into `error` with `out`
// left as it was. False tells the caller to stop.
template <class T>
bool take(Expected<std::vector<T>> list, std::vector<T>& out, std::string& error) {
  if (!list) {
    error = std::move(list).error();
    return false;
  }
  out = std::move(list).value();
  return true;
}

// Reads the list at position `index` of the array-form order into `data`.
bool read_list(std::size_t index, const json& value, WorkspaceData& data, std::string& error) {
  switch (index) {
    case 0: return take(client_list_from_array(value), data.clients, error);
    case 1: return take(project_list_from_array(value), data.projects, error);
    case 2: return take(task_list_from_array(value), data.tasks, error);
    case 3: return take(member_list_from_array(value), data.members, error);
    case 4: return take(budget_list_from_array(value), data.budgets, error);
    // Stands for index 5; both callers keep the index below kListCount.
    default: return take(budget_line_list_from_array(value), data.budgetLines, error);
  }
}

// The result is the case number in read_list, so "tasks" gives 2; -1 marks a key to skip.
int list_index(std::string_view key) {
  if (key == "clients") return 0;
  if (key == "projects") return 1;
  if (key == "tasks") return 2;
  if (key == "members") return 3;
  if (key == "budgets") return 4;
  if (key == "budgetLines") return 5;
  return -1;
}

// `steal` picks the writer's overload: an rvalue record may be emptied by it, a const one is only
// read.
template <class T, class Writer>
json list_to_json(std::vector<T>& list, bool steal, Writer writer) {
  json result(json::value_t::array);
  auto& items = result.get_ref<json::array_t&>();
  items.reserve(list.size());
  for (auto& record : list) items.push_back(steal ? writer(std::move(record)) : writer(std::as_const(record)));
  return result;
}

// Passes a record on to the overloaded writer `f`, as a copy or as an rvalue.
#define TESSEL_WRITER(f) [](auto&& record) { return f(std::forward<decltype(record)>(record)); }

json to_json(WorkspaceData& data, bool steal) {
  // Emplaced in ascending key order, the order the object keeps them in.
  json result(json::value_t::object);
  auto& object = result.get_ref<json::object_t&>();
  // The end hint makes each insertion cheap only while keys ascend: "budgetLines" precedes
  // "budgets" because 'L' sorts below 's' in byte order.
  auto put = [&](const char* key, json value) { object.emplace_hint(object.end(), key, std::move(value)); };
  put("budgetLines", list_to_json(data.budgetLines, steal, TESSEL_WRITER(budget_line_to_json)));
  put("budgets", list_to_json(data.budgets, steal, TESSEL_WRITER(budget_to_json)));
  put("clients", list_to_json(data.clients, steal, TESSEL_WRITER(client_to_json)));
  put("members", list_to_json(data.members, steal, TESSEL_WRITER(member_to_json)));
  put("projects", list_to_json(data.projects, steal, TESSEL_WRITER(project_to_json)));
  put("tasks", list_to_json(data.tasks, steal, TESSEL_WRITER(task_to_json)));
  return result;
}

#undef TESSEL_WRITER

}  // namespace

Expected<WorkspaceData> workspace_data_from_object(const json& object) {
  WorkspaceData data;
  std::string error;
  // Members come in key order, so of two bad lists `budgetLines` is reported before `clients`.
  for (const auto& [key, value] : object.get_ref<const json::object_t&>()) {
    const int index = list_index(key);
    if (index < 0) continue;
    if (!read_list(static_cast<std::size_t>(index), value, data, error)) {
      return Expected<WorkspaceData>::failure(std::move(error));
    }
  }
  return data;
}

Expected<WorkspaceData> workspace_data_from_array(const json& array) {
  WorkspaceData data;
  std::string error;
  const auto& items = array.get_ref<const json::array_t&>();
  // The lists are read before the length is judged: eight elements with a bad third one give the
  // third's error, not the length error.
  const std::size_t given = std::min(items.size(), kListCount);
  for (std::size_t i = 0; i < given; ++i) {
    if (!read_list(i, items[i], data, error)) return Expected<WorkspaceData>::failure(std::move(error));
  }
  if (items.size() > kListCount) {
    return Expected<WorkspaceData>::failure(invalid_length_message(items.size(), kExpectFewerElements));
  }
  return data;
}

Expected<WorkspaceData> read_workspace_data(const json& value) {
  if (value.is_object()) return workspace_data_from_object(value);
  if (value.is_array()) return workspace_data_from_array(value);
  return Expected<WorkspaceData>::failure(invalid_type_message(describe_json_value(value), kExpectWorkspaceData));
}

// The cast only lets both overloads share to_json; with `steal` false the records are passed on as
// const and stay unchanged.
json workspace_data_to_json(const WorkspaceData& data) { return to_json(const_cast<WorkspaceData&>(data), false); }

json workspace_data_to_json(WorkspaceData&& data) { return to_json(data, true); }

}  // namespace tessel
