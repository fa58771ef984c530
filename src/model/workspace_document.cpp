/*
 * Writes a workspace document as JSON text straight from its records. Field tables drive the work:
 * each entry holds a key and a member pointer, write_list walks them in key order, and the
 * member's type selects the write_value overload. The value_size overloads mirror these to
 * estimate the length, which workspace_document_text reserves before it writes.
 */
#include "model/workspace_document.hpp"

#include "model/record_fields.hpp"

namespace tessel {

namespace rf = record_fields;

namespace {

// std::visit calls these for every member type in the tables, so a new field type needs a fitting
// overload here and in value_size.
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

// What goes before each value of a record, in the written order: `{"key":` for the first,
// `,"key":` for the others (keys are the program's own ASCII names).
template <class R, std::size_t N>
std::array<std::string, N> key_texts(const rf::Table<R, N>& table, const std::array<std::size_t, N>& order) {
  std::array<std::string, N> texts;
  for (std::size_t j = 0; j < N; ++j) {
    // `order[j]` is the table index of the j-th key written: with order {2, 0, 1} the record opens
    // with field 2's key.
    texts[j] = std::string(j == 0 ? "{\"" : ",\"") + std::string(table.fields[order[j]].key) + "\":";
  }
  return texts;
}

template <class R, std::size_t N>
void write_list(JsonText& out, const rf::Table<R, N>& table, const std::array<std::size_t, N>& order,
                const std::vector<R>& records) {
  // Built once for each pair of R and N, from the first call's table and order. A second table
  // with the same record type and field count would get the first one's keys.
  static const std::array<std::string, N> keys = key_texts(table, order);
  out.raw("[");
  bool first_record = true;
  for (const R& record : records) {
    if (!first_record) out.raw(",");
    first_record = false;
    for (std::size_t j = 0; j < N; ++j) {
      out.raw(keys[j]);
      std::visit([&](auto ptr) { write_value(out, record.*ptr); }, table.fields[order[j]].member);
    }
    // The matching opening brace came with keys[0].
    out.raw("}");
  }
  out.raw("]");
}

// Each order holds indices into the table it was made from and must be passed together with that
// table.
constexpr auto kClientOrder = rf::key_order(rf::kClient);
constexpr auto kProjectOrder = rf::key_order(rf::kProject);
constexpr auto kTaskOrder = rf::key_order(rf::kTask);
constexpr auto kMemberOrder = rf::key_order(rf::kMember);
constexpr auto kBudgetOrder = rf::key_order(rf::kBudget);
constexpr auto kBudgetLineOrder = rf::key_order(rf::kBudgetLine);

// A number is at most 24 characters (a double's shortest form with ".0" added).
std::size_t value_size(const std::string& value) { return value.size() + 2; }
std::size_t value_size(const std::optional<std::string>& value) { return value ? value->size() + 2 : 4; }
// The lowest value, -9223372036854775808, takes 20 characters.
std::size_t value_size(std::int64_t) { return 20; }
std::size_t value_size(double) { return 24; }
std::size_t value_size(bool) { return 5; }

template <class R, std::size_t N>
std::size_t list_size(const rf::Table<R, N>& table, const std::vector<R>& records) {
  std::size_t keys = 2;                                                 // the braces
  for (const auto& field : table.fields) keys += field.key.size() + 4;  // quotes, colon, comma
  // The 2 is for the brackets. Every field counts a comma, one more than a record needs, and the
  // spare one covers the comma between records: keys "id" and "name" count 2 + 6 + 8 = 16, while
  // the braces, keys and punctuation take 15.
  std::size_t size = 2 + records.size() * keys;
  for (const R& record : records) {
    for (const auto& field : table.fields) {
      size += std::visit([&](auto ptr) { return value_size(record.*ptr); }, field.member);
    }
  }
  return size;
}

}  // namespace

void write_workspace_document(JsonText& out, const WorkspaceDocument& document) {
  const WorkspaceData& d = document.data;
  out.raw("{");
  out.key("schemaVersion", true);
  out.unsigned_integer(document.schemaVersion);
  out.key("data");
  out.raw("{");
  // The lists follow in ascending key order, kept by hand here. `true` goes with the first key
  // after an opening brace.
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

std::size_t workspace_document_text_size(const WorkspaceDocument& document) {
  const WorkspaceData& d = document.data;
  // The 128 covers the text around the lists: at most 106 characters, with a ten-digit version,
  // all keys, braces and commas.
  return 128 + list_size(rf::kClient, d.clients) + list_size(rf::kProject, d.projects) + list_size(rf::kTask, d.tasks) +
         list_size(rf::kMember, d.members) + list_size(rf::kBudget, d.budgets) +
         list_size(rf::kBudgetLine, d.budgetLines);
}

std::string workspace_document_text(const WorkspaceDocument& document) {
  JsonText out;
  // Escapes can make the text longer than this estimate; the string then grows while it is
  // written.
  out.out().reserve(workspace_document_text_size(document));
  write_workspace_document(out, document);
  return out.take();
}

}  // namespace tessel
