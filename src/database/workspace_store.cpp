#include "database/workspace_store.hpp"

#include <string>

#include "database/row_binding.hpp"
#include "database/sqlite_statement.hpp"
#include "database/sqlite_transaction.hpp"
#include "database/table_columns.hpp"
#include "database/table_readers.hpp"
#include "database/workspace_changes.hpp"
#include "model/workspace_data_json.hpp"

namespace tessel {

using namespace store_detail;

namespace {

template <class T>
Expected<T, FileError> corrupt(const StoreError& error) {
  return Expected<T, FileError>::failure(file_error_from_store(error));
}

// Inserts the records in the list's order; the statement is prepared once for the table.
template <class R, std::size_t N>
Status<StoreError> insert_all(Connection& connection, const TableSpec<R, N>& table, const std::vector<R>& records) {
  if (records.empty()) return success<StoreError>();
  auto prepared = Statement::prepare(connection, table.insert_sql);
  if (!prepared) return Status<StoreError>::failure(std::move(prepared).error());
  Statement& insert = prepared.value();
  for (const R& record : records) {
    if (auto bound = bind_record(insert, table, record); !bound) return bound;
    if (auto done = run_bound(insert); !done) return done;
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

// Inside the save's transaction, after its first write: brings the rows from what the file
// is known to hold to the document. False, with nothing written, when the file may hold
// something else (another connection has committed since) or the document must be written
// whole; the rows written before a failure are undone, so that the whole rewrite that
// follows starts from the file as it was.
Expected<bool, StoreError> write_changes(Connection& connection, const KnownContent& known, const WorkspaceData& data) {
  using Result = Expected<bool, StoreError>;
  auto now = read_data_version(connection);
  if (!now) return Result::failure(std::move(now).error());
  if (now.value() != known.data_version) return false;
  if (auto marked = connection.execute("SAVEPOINT changed_rows"); !marked) return Result::failure(marked.error());
  auto written = write_changed_rows(connection, known.document->data, data);
  if (written && written.value()) {
    if (auto released = connection.execute("RELEASE changed_rows"); !released) {
      return Result::failure(released.error());
    }
    return true;
  }
  // The rewrite decides: it either stores the document or fails in its own words.
  if (auto undone = connection.execute("ROLLBACK TO changed_rows; RELEASE changed_rows"); !undone) {
    return Result::failure(written ? undone.error() : written.error());
  }
  return false;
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

Expected<std::int64_t, StoreError> read_data_version(Connection& connection) {
  auto prepared = Statement::prepare(connection, "PRAGMA data_version");
  if (!prepared) return Expected<std::int64_t, StoreError>::failure(std::move(prepared).error());
  auto row = prepared.value().step();
  if (!row) return Expected<std::int64_t, StoreError>::failure(std::move(row).error());
  return prepared.value().column(0).integer;
}

Expected<StorageSchema, FileError> load_workspace(Connection& connection) {
  auto version = load_schema_version(connection);
  if (!version) return corrupt<StorageSchema>(version.error());
  auto data = load_workspace_data_json(connection);
  if (!data) return corrupt<StorageSchema>(data.error());
  return StorageSchema{version.value(), std::move(data).value()};
}

Expected<StoredDocument, FileError> load_stored_document(Connection& connection) {
  // The tables are read one statement at a time; a commit of another connection in between
  // shows in the data version, and the document is then not trusted as the file's content.
  auto before = read_data_version(connection);
  if (!before) return corrupt<StoredDocument>(before.error());
  auto version = load_schema_version(connection);
  if (!version) return corrupt<StoredDocument>(version.error());
  bool exact = true;
  auto records = load_workspace_records(connection, exact);
  if (!records) return corrupt<StoredDocument>(records.error());
  auto after = read_data_version(connection);
  if (!after) return corrupt<StoredDocument>(after.error());
  StoredDocument stored{WorkspaceDocument{version.value(), std::move(records).value()}, std::nullopt};
  if (exact && before.value() == after.value()) stored.data_version = after.value();
  return stored;
}

Expected<WorkspaceDocument, FileError> load_workspace_document(Connection& connection) {
  auto version = load_schema_version(connection);
  if (!version) return corrupt<WorkspaceDocument>(version.error());
  bool exact = false;  // nobody asks: the checks for it are skipped
  auto records = load_workspace_records(connection, exact);
  if (!records) return corrupt<WorkspaceDocument>(records.error());
  return WorkspaceDocument{version.value(), std::move(records).value()};
}

Expected<StoredDocument, FileError> save_stored_document(Connection& connection, WorkspaceDocument document,
                                                         const KnownContent* known, bool compare_with_given) {
  using Result = Expected<StoredDocument, FileError>;
  {
    auto begun = Transaction::begin(connection);
    if (!begun) return Result::failure(file_error_from_sqlite(begun.error()));
    Transaction transaction = std::move(begun).value();
    // Any return before the commit drops the transaction, which rolls it back.
    if (auto done = store_version(connection, document.schemaVersion); !done) {
      return Result::failure(file_error_from_sqlite(done.error()));
    }
    auto changed =
        known && known->document ? write_changes(connection, *known, document.data) : Expected<bool, StoreError>(false);
    if (!changed) return Result::failure(file_error_from_sqlite(changed.error()));
    if (!changed.value()) {
      for (const char* sql : kDeletes) {
        if (auto done = connection.execute(sql); !done) return Result::failure(file_error_from_sqlite(done.error()));
      }
      if (auto done = insert_records(connection, document.data); !done) {
        return Result::failure(file_error_from_store(done.error()));
      }
    }
    if (auto done = transaction.commit(); !done) return Result::failure(file_error_from_sqlite(done.error()));
  }
  if (!compare_with_given) {
    document = WorkspaceDocument{};
    return load_stored_document(connection);
  }
  auto stored = load_stored_document(connection);
  if (stored) stored.value().same_as_given = stored.value().document == document;
  return stored;
}

Expected<WorkspaceDocument, FileError> save_workspace_document(Connection& connection, WorkspaceDocument document) {
  auto saved = save_stored_document(connection, std::move(document), nullptr);
  if (!saved) return Expected<WorkspaceDocument, FileError>::failure(std::move(saved).error());
  return std::move(saved).value().document;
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
