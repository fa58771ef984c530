#include "database/data_file.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <system_error>

#include "database/sqlite_statement.hpp"
#include "database/table_columns.hpp"
#include "platform/platform.hpp"

namespace tessel {

namespace {

// Read-write, create, multi-thread. Deliberately without SQLITE_OPEN_URI: the data path
// comes from the user's configuration, and a name beginning "file:" must not be able to
// change how the file is opened (another VFS, an in-memory database, read-only mode).
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
// The same 5000 is written out in kPragmas, which sets the timeout again on a writable connection,
// so the two must change together.
constexpr int kBusyTimeoutMs = 5000;

// WAL mode is recorded in the file, but foreign_keys and busy_timeout belong to the connection and
// have to be set on each open. SQLite ignores a change of foreign_keys inside a transaction, so
// this batch must run outside one.
constexpr const char* kPragmas = "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA busy_timeout=5000;";

// IF NOT EXISTS leaves an existing table exactly as it is, so a column added to this text reaches
// new files only. Older files gain it through an ensure_column call in init_schema.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS clients (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  contact_person TEXT,
  phone TEXT,
  email TEXT,
  address TEXT,
  cif_nif TEXT,
  notes TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS projects (
  id TEXT PRIMARY KEY,
  client_id TEXT NOT NULL REFERENCES clients(id),
  display_order INTEGER NOT NULL DEFAULT 0,
  name TEXT NOT NULL,
  scale_model TEXT,
  dimensions TEXT,
  materials TEXT,
  color_hex TEXT,
  start_date TEXT,
  delivery_date TEXT,
  notes TEXT,
  priority TEXT,
  status TEXT NOT NULL DEFAULT 'pending',
  assigned_to TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS tasks (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id),
  task_order INTEGER NOT NULL DEFAULT 0,
  title TEXT NOT NULL,
  start_date TEXT,
  end_date TEXT,
  duration_days INTEGER,
  member_id TEXT,
  status TEXT NOT NULL DEFAULT 'pendiente',
  notes TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS members (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  last_name TEXT,
  birth_date TEXT,
  mobile TEXT,
  email TEXT,
  role TEXT,
  color_hex TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS budgets (
  project_id TEXT PRIMARY KEY REFERENCES projects(id),
  budget_status TEXT NOT NULL DEFAULT 'draft',
  tax_rate REAL NOT NULL DEFAULT 21.0,
  discount REAL NOT NULL DEFAULT 0.0,
  valid_until TEXT,
  notes TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS budget_lines (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL REFERENCES projects(id),
  line_order INTEGER NOT NULL DEFAULT 0,
  concept TEXT NOT NULL,
  quantity REAL NOT NULL DEFAULT 1.0,
  unit_price REAL NOT NULL DEFAULT 0.0,
  subtotal REAL NOT NULL DEFAULT 0.0,
  notes TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
)sql";

// The key is the primary key, so OR IGNORE keeps a row that is already there, whatever version it
// holds.
constexpr const char* kSeedVersion = "INSERT OR IGNORE INTO meta (key, value) VALUES ('schema_version', '1')";

// SQLite checks a foreign key on every parent row a statement deletes by looking for its
// children; without an index on the child's column each look reads the whole child table,
// so a save that drops many projects or clients grew with their product. Files of earlier
// versions have none of these and gain them on their next open.
constexpr const char* kChildIndexes = R"sql(
CREATE INDEX IF NOT EXISTS projects_client_id ON projects (client_id);
CREATE INDEX IF NOT EXISTS tasks_project_id ON tasks (project_id);
CREATE INDEX IF NOT EXISTS budget_lines_project_id ON budget_lines (project_id);
)sql";

}  // namespace

Expected<Connection, StoreError> open_connection(const std::filesystem::path& path) {
  using Result = Expected<Connection, StoreError>;
  // A bare file name such as "data.db" has an empty parent path and needs no folder.
  if (const auto parent = path.parent_path(); !parent.empty()) {
    if (auto made = platform::create_folders(parent); !made) {
      return Result::failure(StoreError::io_error(std::error_code(made.error().code, std::generic_category())));
    }
  }
  auto opened = Connection::open(path, kOpenFlags);
  if (!opened) return opened;
  // From here the local connection owns the handle, so each early return below closes it.
  Connection connection = std::move(opened).value();
  // SQLite opens a file it may not write read-only without a word; the first write would
  // then fail half-way through the schema steps.
  if (sqlite3_db_readonly(connection.handle(), "main") == 1) {
    return Result::failure(StoreError::database("attempt to write a readonly database", SQLITE_READONLY));
  }
  if (sqlite3_busy_timeout(connection.handle(), kBusyTimeoutMs) != SQLITE_OK) {
    return Result::failure(connection.last_error());
  }
  // The first statement that reads the file: a file that is no database fails here.
  if (auto done = connection.execute(kPragmas); !done) return Result::failure(std::move(done).error());
  if (auto done = init_schema(connection); !done) return Result::failure(std::move(done).error());
  return connection;
}

namespace {

// The columns each table of ours must have before the store may touch the file.
struct ExpectedTable {
  const char* name;
  std::vector<std::string> columns;
};

// A template because each table's spec is a type of its own, with its own record type and column
// count.
template <class Spec>
std::vector<std::string> column_names_of(const Spec& spec) {
  std::vector<std::string> names;
  for (const auto& column : spec.columns) names.emplace_back(column.name);
  return names;
}

// Apart from `meta`, the lists come from the table specs. A column added to a spec is therefore at
// once demanded of existing files, and check_data_file refuses those without it, unless the column
// is left out here and added by init_schema.
std::vector<ExpectedTable> expected_tables() {
  using namespace store_detail;
  std::vector<std::string> project_columns;
  // Older data files lack these three; opening adds them.
  for (auto& name : column_names_of(kProjectsTable)) {
    // These names must match the ensure_column calls in init_schema: a column skipped here but not
    // added there would pass the check and still be absent after opening.
    if (name != "status" && name != "assigned_to" && name != "display_order") project_columns.push_back(name);
  }
  return {{"meta", {"key", "value"}},
          {"clients", column_names_of(kClientsTable)},
          {"projects", project_columns},
          {"tasks", column_names_of(kTasksTable)},
          {"members", column_names_of(kMembersTable)},
          {"budgets", column_names_of(kBudgetsTable)},
          {"budget_lines", column_names_of(kBudgetLinesTable)}};
}

// Collects the first column of every row as text. A NULL becomes an empty string, while a number
// or blob fails through column_text, and a query without rows gives an empty list.
Expected<std::vector<std::string>, StoreError> single_column(Connection& connection, const char* sql) {
  using Result = Expected<std::vector<std::string>, StoreError>;
  auto statement = Statement::prepare(connection, sql);
  if (!statement) return Result::failure(std::move(statement).error());
  std::vector<std::string> out;
  while (true) {
    auto row = statement.value().step();
    if (!row) return Result::failure(std::move(row).error());
    if (!row.value()) break;
    auto text = statement.value().column_text(0);
    if (!text) return Result::failure(std::move(text).error());
    out.push_back(text.value().value_or(""));
  }
  return out;
}

}  // namespace

// The checks run from the general to the particular: integrity of the file, then which tables
// exist, then their columns. The later ones read the schema, so they come after quick_check has
// found the file sound.
Status<StoreError> check_data_file(const std::filesystem::path& path) {
  using Result = Status<StoreError>;
  auto opened = Connection::open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
  if (!opened) return Result::failure(std::move(opened).error());
  Connection& connection = opened.value();
  sqlite3_busy_timeout(connection.handle(), kBusyTimeoutMs);

  // quick_check answers with the single row "ok" when it finds nothing, otherwise with rows that
  // describe problems, the first of which becomes the error message.
  auto checked = single_column(connection, "PRAGMA quick_check");
  if (!checked) return Result::failure(std::move(checked).error());
  if (checked.value().empty() || checked.value().front() != "ok") {
    return Result::failure(
        StoreError::database(checked.value().empty() ? "quick_check failed" : checked.value().front()));
  }
  auto tables = single_column(connection, "SELECT name FROM sqlite_master WHERE type = 'table'");
  if (!tables) return Result::failure(std::move(tables).error());
  const auto& present = tables.value();
  // A database without tables has nothing to conflict with, and init_schema can fill it.
  if (present.empty()) return success<StoreError>();
  auto has = [&](const std::string& name) { return std::find(present.begin(), present.end(), name) != present.end(); };
  if (!has("clients") || !has("projects")) {
    return Result::failure(StoreError::database("no es un archivo de datos de este programa"));
  }
  for (const auto& table : expected_tables()) {
    // An absent table is no reason to refuse, since init_schema creates it. A file holding just
    // `clients` and `projects` has those two compared and the other five skipped.
    if (!has(table.name)) continue;
    auto columns = table_column_names(connection, table.name);
    if (!columns) return Result::failure(std::move(columns).error());
    for (const auto& column : table.columns) {
      // Only missing columns count: extra ones in the file pass, and their order does not matter.
      if (std::find(columns.value().begin(), columns.value().end(), column) == columns.value().end()) {
        return Result::failure(
            StoreError::database("la tabla " + std::string(table.name) + " no tiene la columna " + column));
      }
    }
  }
  return success<StoreError>();
}

// The order matters: ALTER TABLE needs `projects` to exist, so the tables come first. On a new
// file kSchema has already made the three columns and each ensure_column call finds its own. No
// transaction is opened here, so a failure can leave the work partly done, but each step checks
// for its own result, and running the function again carries on from there.
Status<StoreError> init_schema(Connection& connection) {
  if (auto done = connection.execute(kSchema); !done) return done;
  if (auto done = connection.execute(kSeedVersion); !done) return done;
  // Data files of earlier versions lack these three project columns; existing rows take
  // the column's default.
  if (auto done = ensure_column(connection, "projects", "status",
                                "ALTER TABLE projects ADD COLUMN status TEXT NOT NULL DEFAULT 'pending'");
      !done) {
    return done;
  }
  if (auto done =
          ensure_column(connection, "projects", "assigned_to", "ALTER TABLE projects ADD COLUMN assigned_to TEXT");
      !done) {
    return done;
  }
  if (auto done = ensure_column(connection, "projects", "display_order",
                                "ALTER TABLE projects ADD COLUMN display_order INTEGER NOT NULL DEFAULT 0");
      !done) {
    return done;
  }
  return connection.execute(kChildIndexes);
}

Expected<std::vector<std::string>, StoreError> table_column_names(Connection& connection, std::string_view table) {
  using Result = Expected<std::vector<std::string>, StoreError>;
  // The table-valued form of PRAGMA table_info takes the table's name as a parameter.
  auto statement = Statement::prepare(connection, "SELECT name FROM pragma_table_info(?1)");
  if (!statement) return Result::failure(std::move(statement).error());
  Statement& query = statement.value();
  if (auto bound = query.bind_text(1, table); !bound) return Result::failure(std::move(bound).error());
  std::vector<std::string> names;
  while (true) {
    auto row = query.step();
    if (!row) return Result::failure(std::move(row).error());
    if (!row.value()) break;
    auto name = query.column_text(0);
    if (!name) return Result::failure(std::move(name).error());
    // column_text reports NULL as an empty optional and not as a failure, so it is turned into an
    // error here before the value is dereferenced.
    if (!name.value()) return Result::failure(query.column_type_error(0));
    names.push_back(std::move(*name.value()));
  }
  return names;
}

// Nothing compares `add_column_sql` with `table` and `column`, so the caller must keep them in
// agreement. If the text added another column, this one would stay missing and the ALTER would run
// again on the next open. SQLite accepts a NOT NULL column in ADD COLUMN only with a default that
// is not NULL, which is why `status` and `display_order` carry one.
Status<StoreError> ensure_column(Connection& connection, std::string_view table, std::string_view column,
                                 const char* add_column_sql) {
  auto names = table_column_names(connection, table);
  if (!names) return Status<StoreError>::failure(std::move(names).error());
  if (std::find(names.value().begin(), names.value().end(), column) != names.value().end()) {
    return success<StoreError>();
  }
  return connection.execute(add_column_sql);
}

}  // namespace tessel
