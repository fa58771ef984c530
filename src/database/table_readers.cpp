#include "database/table_readers.hpp"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "base/text.hpp"
#include "database/data_file.hpp"
#include "database/sqlite_statement.hpp"
#include "database/table_columns.hpp"

namespace tessel {

using namespace store_detail;
using json = nlohmann::json;

namespace {

using Kind = Statement::Value::Kind;

// One cell under the column-reading rules, for a field of type F. Gives false with the
// error set when the stored value may not stand for the field; `null` is set when the
// cell is NULL and the field takes its default.
template <class F>
bool check_cell(const Statement& row, int at, const Statement::Value& value, bool required, bool& null,
                StoreError& error) {
  null = value.kind == Kind::Null;
  if (null) {
    if (required) error = row.column_type_error(at);
    return !required;
  }
  bool fits;
  if constexpr (std::is_same_v<F, std::string> || std::is_same_v<F, std::optional<std::string>>) {
    fits = value.kind == Kind::Text;
    if (fits && !is_valid_utf8(value.text)) {
      error = row.column_utf8_error(at);
      return false;
    }
  } else if constexpr (std::is_same_v<F, double>) {
    fits = value.kind == Kind::Real || value.kind == Kind::Integer;
  } else {
    fits = value.kind == Kind::Integer;  // integers, and booleans stored as 0 or 1
  }
  if (!fits) error = row.column_type_error(at);
  return fits;
}

template <class F>
F cell_value(const Statement::Value& value) {
  if constexpr (std::is_same_v<F, std::string> || std::is_same_v<F, std::optional<std::string>>) {
    return F(std::string(value.text));
  } else if constexpr (std::is_same_v<F, double>) {
    return value.kind == Kind::Real ? value.real : static_cast<double>(value.integer);
  } else if constexpr (std::is_same_v<F, bool>) {
    return value.integer != 0;  // any non-zero integer is active
  } else {
    return value.integer;
  }
}

// A prepared SELECT of one table with its columns found by name, once.
template <class R, std::size_t N>
struct TableQuery {
  Statement statement;
  std::array<int, N> at{};

  static Expected<TableQuery, StoreError> prepare(Connection& connection, const TableSpec<R, N>& table) {
    using Result = Expected<TableQuery, StoreError>;
    auto prepared = Statement::prepare(connection, table.select_sql);
    if (!prepared) return Result::failure(std::move(prepared).error());
    TableQuery query{std::move(prepared).value(), {}};
    for (std::size_t i = 0; i < N; ++i) {
      auto index = query.statement.column_index(table.columns[i].name);
      if (!index) return Result::failure(std::move(index).error());
      query.at[i] = index.value();
    }
    return query;
  }
};

// True when writing the field's value back would store exactly the value that was read.
template <class F>
bool stored_as_read(const Statement::Value& value) {
  if (value.kind == Kind::Null) return std::is_same_v<F, std::optional<std::string>>;  // else: the default
  if constexpr (std::is_same_v<F, double>) return value.kind == Kind::Real;
  if constexpr (std::is_same_v<F, bool>) return value.integer == 0 || value.integer == 1;
  return true;
}

// How many rows the table holds now; nullopt when that cannot be told, which costs nothing
// but the room made before reading.
std::optional<std::size_t> row_count(Connection& connection, const char* table) {
  auto counted = Statement::prepare(connection, std::string("SELECT count(*) FROM ") + table);
  if (!counted) return std::nullopt;
  auto row = counted.value().step();
  if (!row || !row.value()) return std::nullopt;
  const Statement::Value value = counted.value().column(0);
  if (value.kind != Statement::Value::Kind::Integer || value.integer < 0) return std::nullopt;
  return static_cast<std::size_t>(value.integer);
}

// Reads the table into records; `exact` is cleared when a value read is not exactly what
// writing the records back would store.
template <class R, std::size_t N>
Expected<std::vector<R>, StoreError> load_table(Connection& connection, const TableSpec<R, N>& table, bool& exact) {
  using Result = Expected<std::vector<R>, StoreError>;
  auto prepared = TableQuery<R, N>::prepare(connection, table);
  if (!prepared) return Result::failure(std::move(prepared).error());
  auto& [query, at] = prepared.value();
  std::vector<R> records;
  // Each record is read where it stays: moving records as the list grew was a sixth of the
  // time of loading a large file. The count is a hint; a list that outgrows it still grows.
  if (auto rows = row_count(connection, table.name)) records.reserve(*rows);
  StoreError error;
  while (true) {
    auto row = query.step();
    if (!row) return Result::failure(std::move(row).error());
    if (!row.value()) break;
    R& record = records.emplace_back();
    for (std::size_t i = 0; i < N; ++i) {
      const Column<R>& column = table.columns[i];
      const bool ok = std::visit(
          [&](auto ptr) {
            using F = std::remove_reference_t<decltype(record.*ptr)>;
            const Statement::Value value = query.column(at[i]);
            bool null = false;
            if (!check_cell<F>(query, at[i], value, column.required, null, error)) return false;
            if (exact && !stored_as_read<F>(value)) exact = false;
            if (!null)
              record.*ptr = cell_value<F>(value);
            else if constexpr (std::is_same_v<F, std::optional<std::string>>)
              record.*ptr = std::nullopt;
            return true;
          },
          column.field);
      if (!ok) return Result::failure(std::move(error));
    }
  }
  return records;
}

enum class CellKind { Text, OptionalText, Integer, Real, Boolean };

template <class F>
constexpr CellKind cell_kind() {
  if constexpr (std::is_same_v<F, std::string>)
    return CellKind::Text;
  else if constexpr (std::is_same_v<F, std::optional<std::string>>)
    return CellKind::OptionalText;
  else if constexpr (std::is_same_v<F, double>)
    return CellKind::Real;
  else if constexpr (std::is_same_v<F, bool>)
    return CellKind::Boolean;
  else
    return CellKind::Integer;
}

// One column of a table as the JSON reading needs it, worked out once per table.
struct JsonCell {
  std::size_t column = 0;  // position in the table's column list
  CellKind kind = CellKind::Text;
  bool required = false;
  std::string key;
  json fallback;  // the field's default, for a NULL
};

template <class R, std::size_t N>
std::array<JsonCell, N> json_plan(const TableSpec<R, N>& table) {
  std::array<JsonCell, N> cells;
  const R defaults{};
  for (std::size_t i = 0; i < N; ++i) {
    const Column<R>& column = table.columns[i];
    cells[i].column = i;
    cells[i].required = column.required;
    cells[i].key = column.key;
    std::visit(
        [&](auto ptr) {
          const auto& value = defaults.*ptr;
          using F = std::remove_cvref_t<decltype(value)>;
          cells[i].kind = cell_kind<F>();
          if constexpr (std::is_same_v<F, std::optional<std::string>>) {
            cells[i].fallback = value ? json(*value) : json(nullptr);
          } else {
            cells[i].fallback = json(value);
          }
        },
        column.field);
  }
  // Ascending key order: the order a record object keeps its keys in.
  std::sort(cells.begin(), cells.end(), [](const JsonCell& a, const JsonCell& b) { return a.key < b.key; });
  return cells;
}

bool check_json_cell(const Statement& row, int at, const Statement::Value& value, const JsonCell& cell, bool& null,
                     StoreError& error) {
  switch (cell.kind) {
    case CellKind::Text:
    case CellKind::OptionalText: return check_cell<std::string>(row, at, value, cell.required, null, error);
    case CellKind::Real: return check_cell<double>(row, at, value, cell.required, null, error);
    case CellKind::Integer:
    case CellKind::Boolean: break;
  }
  return check_cell<std::int64_t>(row, at, value, cell.required, null, error);
}

json json_cell(const Statement::Value& value, const JsonCell& cell) {
  switch (cell.kind) {
    case CellKind::Text:
    case CellKind::OptionalText: return json(std::string(value.text));
    case CellKind::Real: return json(cell_value<double>(value));
    case CellKind::Boolean: return json(value.integer != 0);
    case CellKind::Integer: break;
  }
  return json(value.integer);
}

// The same reading, written straight into record objects of the JSON form: the object
// workspace_data_to_json would write for the records that load_table gives.
template <class R, std::size_t N>
Expected<json, StoreError> load_table_json(Connection& connection, const TableSpec<R, N>& table) {
  using Result = Expected<json, StoreError>;
  static const std::array<JsonCell, N> plan = json_plan(table);
  static const std::array<const JsonCell*, N> by_column = [] {
    std::array<const JsonCell*, N> cells{};
    for (const JsonCell& cell : plan) cells[cell.column] = &cell;
    return cells;
  }();
  auto prepared = TableQuery<R, N>::prepare(connection, table);
  if (!prepared) return Result::failure(std::move(prepared).error());
  auto& [query, at] = prepared.value();
  json list(json::value_t::array);
  auto& items = list.get_ref<json::array_t&>();
  std::array<Statement::Value, N> values;  // by column position
  StoreError error;
  while (true) {
    auto row = query.step();
    if (!row) return Result::failure(std::move(row).error());
    if (!row.value()) break;
    // Every cell is checked before any is written, in column order, so that the first
    // faulty column is the one reported, as for load_table.
    for (std::size_t i = 0; i < N; ++i) values[i] = query.column(at[i]);
    for (std::size_t i = 0; i < N; ++i) {
      bool null = false;
      if (!check_json_cell(query, at[i], values[i], *by_column[i], null, error))
        return Result::failure(std::move(error));
      if (null) values[i].kind = Kind::Null;
    }
    json record(json::value_t::object);
    auto& fields = record.get_ref<json::object_t&>();
    for (const JsonCell& cell : plan) {
      const Statement::Value& value = values[cell.column];
      fields.emplace_hint(fields.end(), cell.key, value.kind == Kind::Null ? cell.fallback : json_cell(value, cell));
    }
    items.push_back(std::move(record));
  }
  return list;
}

template <class R, std::size_t N>
Expected<std::vector<R>, StoreError> load_table(Connection& connection, const TableSpec<R, N>& table) {
  bool exact = false;
  return load_table(connection, table, exact);
}

// Columns the records do not have would be emptied by writing the records back whole.
template <class R, std::size_t N>
Expected<bool, StoreError> has_only_record_columns(Connection& connection, const TableSpec<R, N>& table) {
  auto names = table_column_names(connection, table.name);
  if (!names) return Expected<bool, StoreError>::failure(std::move(names).error());
  return names.value().size() == N;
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

Expected<WorkspaceData, StoreError> load_workspace_records(Connection& connection, bool& exact) {
  using Result = Expected<WorkspaceData, StoreError>;
  WorkspaceData d;
  StoreError error;
  auto take = [&](auto loaded, auto& into) {
    if (!loaded) {
      error = std::move(loaded).error();
      return false;
    }
    into = std::move(loaded).value();
    return true;
  };
  auto whole = [&](const auto& table) {
    if (!exact) return true;
    auto only = has_only_record_columns(connection, table);
    if (!only) {
      error = std::move(only).error();
      return false;
    }
    exact = only.value();
    return true;
  };
  if (!take(load_table(connection, kClientsTable, exact), d.clients) ||
      !take(load_table(connection, kProjectsTable, exact), d.projects) ||
      !take(load_table(connection, kTasksTable, exact), d.tasks) ||
      !take(load_table(connection, kMembersTable, exact), d.members) ||
      !take(load_table(connection, kBudgetsTable, exact), d.budgets) ||
      !take(load_table(connection, kBudgetLinesTable, exact), d.budgetLines) || !whole(kClientsTable) ||
      !whole(kProjectsTable) || !whole(kTasksTable) || !whole(kMembersTable) || !whole(kBudgetsTable) ||
      !whole(kBudgetLinesTable)) {
    return Result::failure(std::move(error));
  }
  return d;
}

Expected<json, StoreError> load_workspace_data_json(Connection& connection) {
  using Result = Expected<json, StoreError>;
  json data(json::value_t::object);
  auto& lists = data.get_ref<json::object_t&>();
  auto put = [&](const char* key, Expected<json, StoreError> list, StoreError& error) {
    if (!list) {
      error = std::move(list).error();
      return false;
    }
    lists.emplace(key, std::move(list).value());
    return true;
  };
  StoreError error;
  // Read in the load's table order; the object keeps its keys sorted whatever the order.
  if (!put("clients", load_table_json(connection, kClientsTable), error) ||
      !put("projects", load_table_json(connection, kProjectsTable), error) ||
      !put("tasks", load_table_json(connection, kTasksTable), error) ||
      !put("members", load_table_json(connection, kMembersTable), error) ||
      !put("budgets", load_table_json(connection, kBudgetsTable), error) ||
      !put("budgetLines", load_table_json(connection, kBudgetLinesTable), error)) {
    return Result::failure(std::move(error));
  }
  return data;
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
