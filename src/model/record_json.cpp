/*
 * Generates the JSON readers and writers of the six record kinds from one macro, so that they
 * differ only in type, name prefix and field table. Each generated function passes its table on to
 * the shared templates in `record_fields`, which do the actual reading and writing.
 */
#include "model/record_json.hpp"

#include "model/record_fields.hpp"

namespace tessel {

namespace rf = record_fields;
using json = nlohmann::json;

// The key order is computed at compile time, once per table, and goes to whatever handles keys;
// the array reader works by position and takes none. Both writers share one template that needs a
// mutable record: `true` lets it consume an rvalue, while the const overload casts const away and
// therefore must pass `false`.
#define TESSEL_RECORD_JSON(Type, prefix, table)                                                                    \
  static constexpr auto prefix##_key_order = rf::key_order(table);                                                 \
  Expected<Type> prefix##_from_object(const json& object) {                                                        \
    return rf::from_object(table, prefix##_key_order, object);                                                     \
  }                                                                                                                \
  Expected<Type> prefix##_from_array(const json& array) { return rf::from_array(table, array); }                   \
  Expected<Type> prefix##_from_json(const json& value) { return rf::from_json(table, prefix##_key_order, value); } \
  Expected<std::vector<Type>> prefix##_list_from_array(const json& value) {                                        \
    return rf::list_from_array(table, prefix##_key_order, value);                                                  \
  }                                                                                                                \
  json prefix##_to_json(const Type& record) {                                                                      \
    return rf::to_json(table, prefix##_key_order, const_cast<Type&>(record), false);                               \
  }                                                                                                                \
  json prefix##_to_json(Type&& record) { return rf::to_json(table, prefix##_key_order, record, true); }

// The prefix must reproduce the names declared in the header: `budget_line` yields
// `budget_line_from_json`, `budget_line_list_from_array` and so on.
TESSEL_RECORD_JSON(Client, client, rf::kClient)
TESSEL_RECORD_JSON(Project, project, rf::kProject)
TESSEL_RECORD_JSON(Task, task, rf::kTask)
TESSEL_RECORD_JSON(Member, member, rf::kMember)
TESSEL_RECORD_JSON(Budget, budget, rf::kBudget)
TESSEL_RECORD_JSON(BudgetLine, budget_line, rf::kBudgetLine)

#undef TESSEL_RECORD_JSON

}  // namespace tessel
