#include "model/workspace_document.hpp"

#include "model/record_fields.hpp"

namespace tessel {

namespace rf = record_fields;

namespace {

void write_value(JsonText& out, const std::string& value) { out.string(value); }
void write_value(JsonText& out, const std::optional<std::string>& value) {
  if (value)
    out.string(*value);
  else
    out.null();
}
void write_value(JsonText& out, std::int64_t value) { out.integer(value); }
void write_value(JsonText& out, double value) { out.real(value); }
void write_value(JsonText& out, bool value) { out.boolean(value); }

template <class R, std::size_t N>
void write_list(JsonText& out, const rf::Table<R, N>& table, const std::array<std::size_t, N>& order,
                const std::vector<R>& records) {
  out.raw("[");
  bool first_record = true;
  for (const R& record : records) {
    out.raw(first_record ? "{" : ",{");
    first_record = false;
    bool first = true;
    for (std::size_t i : order) {
      const auto& field = table.fields[i];
      out.key(field.key, first);
      first = false;
      std::visit([&](auto ptr) { write_value(out, record.*ptr); }, field.member);
    }
    out.raw("}");
  }
  out.raw("]");
}

constexpr auto kClientOrder = rf::key_order(rf::kClient);
constexpr auto kProjectOrder = rf::key_order(rf::kProject);
constexpr auto kTaskOrder = rf::key_order(rf::kTask);
constexpr auto kMemberOrder = rf::key_order(rf::kMember);
constexpr auto kBudgetOrder = rf::key_order(rf::kBudget);
constexpr auto kBudgetLineOrder = rf::key_order(rf::kBudgetLine);

std::size_t record_count(const WorkspaceData& d) {
  return d.clients.size() + d.projects.size() + d.tasks.size() + d.members.size() + d.budgets.size() +
         d.budgetLines.size();
}

}  // namespace

void write_workspace_document(JsonText& out, const WorkspaceDocument& document) {
  const WorkspaceData& d = document.data;
  // Roughly the size of a record's text, so that a large answer is not copied while it grows.
  out.out().reserve(out.out().size() + 320 * record_count(d) + 128);
  out.raw("{");
  out.key("schemaVersion", true);
  out.unsigned_integer(document.schemaVersion);
  out.key("data");
  out.raw("{");
  out.key("budgetLines", true);
  write_list(out, rf::kBudgetLine, kBudgetLineOrder, d.budgetLines);
  out.key("budgets");
  write_list(out, rf::kBudget, kBudgetOrder, d.budgets);
  out.key("clients");
  write_list(out, rf::kClient, kClientOrder, d.clients);
  out.key("members");
  write_list(out, rf::kMember, kMemberOrder, d.members);
  out.key("projects");
  write_list(out, rf::kProject, kProjectOrder, d.projects);
  out.key("tasks");
  write_list(out, rf::kTask, kTaskOrder, d.tasks);
  out.raw("}}");
}

std::string workspace_document_text(const WorkspaceDocument& document) {
  JsonText out;
  write_workspace_document(out, document);
  return out.take();
}

}  // namespace tessel
