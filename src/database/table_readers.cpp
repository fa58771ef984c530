#include "database/table_readers.hpp"

#include <limits>

#include "database/sqlite_statement.hpp"
#include "database/table_columns.hpp"

namespace tessel {

using namespace store_detail;

namespace {

// Puts the value of column `at` into the record's field under the table's NULL rule.
template <class R>
bool read_cell(const Statement& row, int at, const Column<R>& column, R& record, StoreError& error) {
  return std::visit(
      [&](auto ptr) {
        using Field = std::remove_reference_t<decltype(record.*ptr)>;
        auto fail = [&](StoreError e) {
          error = std::move(e);
          return false;
        };
        if constexpr (std::is_same_v<Field, std::optional<std::string>>) {
          auto value = row.column_text(at);
          if (!value) return fail(std::move(value).error());
          record.*ptr = std::move(value).value();
          return true;
        } else {
          auto value = [&] {
            if constexpr (std::is_same_v<Field, std::string>) return row.column_text(at);
            else if constexpr (std::is_same_v<Field, double>) return row.column_double(at);
            else return row.column_int64(at);  // integers, and booleans stored as 0 or 1
          }();
          if (!value) return fail(std::move(value).error());
          if (!value.value()) {
            if (column.required) return fail(row.column_type_error(at));
            return true;  // NULL keeps the field's default
          }
          if constexpr (std::is_same_v<Field, bool>) {
            record.*ptr = *value.value() != 0;
          } else {
            record.*ptr = std::move(*value.value());
          }
          return true;
        }
      },
      column.field);
}

template <class R, std::size_t N>
Expected<std::vector<R>, StoreError> load_table(Connection& connection, const TableSpec<R, N>& table) {
  using Result = Expected<std::vector<R>, StoreError>;
  auto prepared = Statement::prepare(connection, table.select_sql);
  if (!prepared) return Result::failure(std::move(prepared).error());
  Statement& query = prepared.value();
  // Columns are found by name once, not by their place in the SELECT.
  std::array<int, N> at{};
  for (std::size_t i = 0; i < N; ++i) {
    auto index = query.column_index(table.columns[i].name);
    if (!index) return Result::failure(std::move(index).error());
    at[i] = index.value();
  }
  std::vector<R> records;
  StoreError error;
  while (true) {
    auto row = query.step();
    if (!row) return Result::failure(std::move(row).error());
    if (!row.value()) break;
    R record{};
    for (std::size_t i = 0; i < N; ++i) {
      if (!read_cell(query, at[i], table.columns[i], record, error)) return Result::failure(std::move(error));
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace

Expected<std::vector<Client>, StoreError> load_clients(Connection& c) { return load_table(c, kClientsTable); }
Expected<std::vector<Project>, StoreError> load_projects(Connection& c) { return load_table(c, kProjectsTable); }
Expected<std::vector<Task>, StoreError> load_tasks(Connection& c) { return load_table(c, kTasksTable); }
Expected<std::vector<Member>, StoreError> load_members(Connection& c) { return load_table(c, kMembersTable); }
Expected<std::vector<Budget>, StoreError> load_budgets(Connection& c) { return load_table(c, kBudgetsTable); }
Expected<std::vector<BudgetLine>, StoreError> load_budget_lines(Connection& c) {
  return load_table(c, kBudgetLinesTable);
}

std::uint32_t parse_schema_version(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return 1;
  std::uint64_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return 1;
    value = value * 10 + static_cast<std::uint64_t>(ch - '0');
    if (value > std::numeric_limits<std::uint32_t>::max()) return 1;
  }
  return static_cast<std::uint32_t>(value);
}

Expected<std::uint32_t, StoreError> load_schema_version(Connection& connection) {
  using Result = Expected<std::uint32_t, StoreError>;
  auto prepared = Statement::prepare(connection, "SELECT value FROM meta WHERE key = 'schema_version'");
  if (!prepared) return Result::failure(std::move(prepared).error());
  Statement& query = prepared.value();
  auto row = query.step();
  if (!row) return Result::failure(std::move(row).error());
  if (!row.value()) return 1u;
  auto text = query.column_text(0);
  if (!text) return Result::failure(std::move(text).error());
  if (!text.value()) return Result::failure(query.column_type_error(0));
  return parse_schema_version(*text.value());
}

}  // namespace tessel
