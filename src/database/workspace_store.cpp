#include "database/workspace_store.hpp"

#include <string>

#include "database/sqlite_statement.hpp"
#include "database/sqlite_transaction.hpp"
#include "database/table_columns.hpp"
#include "database/table_readers.hpp"
#include "model/workspace_data_json.hpp"

namespace tessel {

using namespace store_detail;

namespace {

template <class T>
Expected<T, FileError> corrupt(const StoreError& error) {
  return Expected<T, FileError>::failure(file_error_from_store(error));
}

template <class R>
Status<StoreError> bind_cell(Statement& insert, int index, const FieldPtr<R>& field, const R& record) {
  return std::visit(
      [&](auto ptr) {
        const auto& value = record.*ptr;
        using Field = std::remove_cvref_t<decltype(value)>;
        // The record outlives the step and reset that follow, so its texts are lent, not copied.
        if constexpr (std::is_same_v<Field, std::string>)
          return insert.bind_borrowed_text(index, value);
        else if constexpr (std::is_same_v<Field, std::optional<std::string>>) {
          return value ? insert.bind_borrowed_text(index, *value) : insert.bind_null(index);
        } else if constexpr (std::is_same_v<Field, std::int64_t>)
          return insert.bind_int64(index, value);
        else if constexpr (std::is_same_v<Field, double>)
          return insert.bind_double(index, value);
        else
          return insert.bind_int64(index, value ? 1 : 0);
      },
      field);
}

// Inserts the records in the list's order; the statement is prepared once for the table.
template <class R, std::size_t N>
Status<StoreError> insert_all(Connection& connection, const TableSpec<R, N>& table, const std::vector<R>& records) {
  if (records.empty()) return success<StoreError>();
  auto prepared = Statement::prepare(connection, table.insert_sql);
  if (!prepared) return Status<StoreError>::failure(std::move(prepared).error());
  Statement& insert = prepared.value();
  for (const R& record : records) {
    for (std::size_t i = 0; i < N; ++i) {
      if (auto bound = bind_cell(insert, static_cast<int>(i + 1), table.columns[i].field, record); !bound) return bound;
    }
    if (auto stepped = insert.step(); !stepped) return Status<StoreError>::failure(std::move(stepped).error());
    insert.reset();
  }
  return success<StoreError>();
}

Status<StoreError> store_version(Connection& connection, std::uint32_t version) {
  auto prepared = Statement::prepare(connection,
                                     "INSERT INTO meta (key, value) VALUES ('schema_version', ?1) "
                                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  if (!prepared) return Status<StoreError>::failure(std::move(prepared).error());
  if (auto bound = prepared.value().bind_text(1, std::to_string(version)); !bound) return bound;
  if (auto stepped = prepared.value().step(); !stepped) return Status<StoreError>::failure(std::move(stepped).error());
  return success<StoreError>();
}

// Children before parents, so that no delete leaves a row pointing at a missing parent.
constexpr const char* kDeletes[] = {"DELETE FROM tasks",    "DELETE FROM budget_lines", "DELETE FROM budgets",
                                    "DELETE FROM projects", "DELETE FROM clients",      "DELETE FROM members"};

// Parents before children, so that a record whose parent is in the document never fails.
Status<StoreError> insert_records(Connection& connection, const WorkspaceData& data) {
  if (auto done = insert_all(connection, kClientsTable, data.clients); !done) return done;
  if (auto done = insert_all(connection, kProjectsTable, data.projects); !done) return done;
  if (auto done = insert_all(connection, kBudgetsTable, data.budgets); !done) return done;
  if (auto done = insert_all(connection, kMembersTable, data.members); !done) return done;
  if (auto done = insert_all(connection, kTasksTable, data.tasks); !done) return done;
  return insert_all(connection, kBudgetLinesTable, data.budgetLines);
}

}  // namespace

Expected<StorageSchema, FileError> load_workspace(Connection& connection) {
  auto version = load_schema_version(connection);
  if (!version) return corrupt<StorageSchema>(version.error());
  auto data = load_workspace_data_json(connection);
  if (!data) return corrupt<StorageSchema>(data.error());
  return StorageSchema{version.value(), std::move(data).value()};
}

Expected<WorkspaceDocument, FileError> load_workspace_document(Connection& connection) {
  auto version = load_schema_version(connection);
  if (!version) return corrupt<WorkspaceDocument>(version.error());
  WorkspaceDocument document{version.value(), {}};
  WorkspaceData& d = document.data;
  StoreError error;
  auto take = [&](auto loaded, auto& into) {
    if (!loaded) {
      error = std::move(loaded).error();
      return false;
    }
    into = std::move(loaded).value();
    return true;
  };
  if (!take(load_clients(connection), d.clients) || !take(load_projects(connection), d.projects) ||
      !take(load_tasks(connection), d.tasks) || !take(load_members(connection), d.members) ||
      !take(load_budgets(connection), d.budgets) || !take(load_budget_lines(connection), d.budgetLines)) {
    return corrupt<WorkspaceDocument>(error);
  }
  return document;
}

Expected<WorkspaceDocument, FileError> save_workspace_document(Connection& connection, WorkspaceDocument document) {
  using Result = Expected<WorkspaceDocument, FileError>;
  {
    auto begun = Transaction::begin(connection);
    if (!begun) return Result::failure(file_error_from_sqlite(begun.error()));
    Transaction transaction = std::move(begun).value();
    // Any return before the commit drops the transaction, which rolls it back.
    if (auto done = store_version(connection, document.schemaVersion); !done) {
      return Result::failure(file_error_from_sqlite(done.error()));
    }
    for (const char* sql : kDeletes) {
      if (auto done = connection.execute(sql); !done) return Result::failure(file_error_from_sqlite(done.error()));
    }
    if (auto done = insert_records(connection, document.data); !done) {
      return Result::failure(file_error_from_store(done.error()));
    }
    if (auto done = transaction.commit(); !done) return Result::failure(file_error_from_sqlite(done.error()));
  }
  document = WorkspaceDocument{};
  return load_workspace_document(connection);
}

Expected<StorageSchema, FileError> save_workspace(Connection& connection, const StorageSchema& schema) {
  using Result = Expected<StorageSchema, FileError>;
  auto data = read_workspace_data(schema.data);
  if (!data) return Result::failure(FileError::corrupt(data.error()));
  auto saved = save_workspace_document(connection, WorkspaceDocument{schema.schemaVersion, std::move(data).value()});
  if (!saved) return Result::failure(saved.error());
  return StorageSchema{saved.value().schemaVersion, workspace_data_to_json(std::move(saved).value().data)};
}

}  // namespace tessel
