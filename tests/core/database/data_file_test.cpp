// Opening a data file: creation, schema, migration of older files, the column-reading
// rules, and how a file that is not a database or a strange path is treated.

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "base/file_error.hpp"
#include "database/data_file.hpp"
#include "database/store_error.hpp"
#include "database/table_readers.hpp"
#include "database/workspace_store.hpp"
#include "store_test_support.hpp"
#include "test_support.hpp"

namespace tessel {
namespace {

using testing::RawDb;
using testing::TempDir;
using json = nlohmann::json;

// A failed open is recorded but does not stop the test: the caller gets a closed Connection and
// goes on. The error text is read only when there is an error.
Connection open_or_die(const std::filesystem::path& path) {
  auto opened = open_connection(path);
  EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().text);
  return opened.ok() ? std::move(opened).value() : Connection();
}

TEST(DataFile, OpeningCreatesTheFolderChainAndTheSchema) {
  TempDir dir;
  // None of the folders a, b and c exists yet, so the open has to make all three.
  const auto path = dir / "a/b/c/mi-taller.tessel";
  Connection connection = open_or_die(path);
  ASSERT_TRUE(connection.is_open());
  EXPECT_TRUE(std::filesystem::is_regular_file(path));

  RawDb raw(path);
  // Ordered by rowid, the names come in the order the tables were created, so that order is
  // checked too.
  EXPECT_EQ(raw.column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"),
            (std::vector<std::string>{"meta", "clients", "projects", "tasks", "members", "budgets", "budget_lines"}));
  EXPECT_EQ(raw.column("SELECT key || '=' || value FROM meta"), std::vector<std::string>{"schema_version=1"});
  // WAL mode is recorded in the file itself, which is why a second connection can see it.
  EXPECT_EQ(raw.value("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(raw.value("SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view')"), "0");
  // Indexes that SQLite makes by itself for a primary key have no SQL text; the condition leaves
  // them out and keeps those created by name.
  EXPECT_EQ(raw.column("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name"),
            (std::vector<std::string>{"budget_lines_project_id", "projects_client_id", "tasks_project_id"}));

  auto loaded = load_workspace(connection);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.value().schemaVersion, 1u);
  // The six lists are present even when empty, and dump writes the keys in alphabetical order.
  EXPECT_EQ(loaded.value().data.dump(),
            R"({"budgetLines":[],"budgets":[],"clients":[],"members":[],"projects":[],"tasks":[]})");
}

// Both settings belong to a connection and are not kept in the file, so they are asked through the
// store's own handle; a RawDb would report its own values.
TEST(DataFile, ConnectionSettings) {
  TempDir dir;
  Connection connection = open_or_die(dir / "data.tessel");
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(connection.handle(), "PRAGMA foreign_keys", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
  // Finalized before stmt is used again, since the next prepare overwrites the pointer, and an
  // open statement would hold up the closing of the connection.
  sqlite3_finalize(stmt);
  ASSERT_EQ(sqlite3_prepare_v2(connection.handle(), "PRAGMA busy_timeout", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  // In milliseconds: a locked file is waited for up to five seconds before the call fails.
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 5000);
  sqlite3_finalize(stmt);
}

TEST(DataFile, AStoredVersionIsKept) {
  TempDir dir;
  const auto path = dir / "data.tessel";
  { Connection first = open_or_die(path); }
  { RawDb(path).exec("UPDATE meta SET value = '3'"); }
  // The first connection is closed by now, so this open finds a finished file with version 3 and
  // must not put back the 1 that a new file gets.
  Connection again = open_or_die(path);
  EXPECT_EQ(RawDb(path).value("SELECT value FROM meta"), "3");
  EXPECT_EQ(load_workspace(again).value().schemaVersion, 3u);
}

TEST(DataFile, OlderProjectsTableGainsItsThreeColumnsOnce) {
  TempDir dir;
  const auto path = dir / "old.tessel";
  {
    RawDb raw(path);
    // The projects table has thirteen columns, without status, assigned_to and display_order. The
    // tables for tasks, members, budgets and budget lines are missing altogether, and the load
    // below must still succeed. An empty text from exec means that the whole script ran.
    ASSERT_EQ(raw.exec(R"sql(
      CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
      INSERT INTO meta VALUES ('schema_version', '1');
      CREATE TABLE clients (id TEXT PRIMARY KEY, name TEXT NOT NULL, contact_person TEXT, phone TEXT, email TEXT,
        address TEXT, cif_nif TEXT, notes TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
      CREATE TABLE projects (id TEXT PRIMARY KEY, client_id TEXT NOT NULL REFERENCES clients(id), name TEXT NOT NULL,
        scale_model TEXT, dimensions TEXT, materials TEXT, color_hex TEXT, start_date TEXT, delivery_date TEXT,
        notes TEXT, priority TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
      INSERT INTO clients (id, name, created_at, updated_at) VALUES ('c1', 'Ana', 't', 't');
      INSERT INTO projects (id, client_id, name, priority, created_at, updated_at) VALUES ('p1', 'c1', 'Faro', 'high', 't', 't');
    )sql"),
              "");
  }
  std::string cookie_after_first_open;
  {
    Connection connection = open_or_die(path);
    RawDb raw(path);
    // ALTER TABLE adds columns at the end, so the three new ones follow updated_at, at places 14
    // to 16.
    EXPECT_EQ(raw.column("SELECT name FROM pragma_table_info('projects')"),
              (std::vector<std::string>{"id", "client_id", "name", "scale_model", "dimensions", "materials",
                                        "color_hex", "start_date", "delivery_date", "notes", "priority", "created_at",
                                        "updated_at", "status", "assigned_to", "display_order"}));
    // Kept outside the block, to be compared once this connection has closed and the file has been
    // opened again.
    cookie_after_first_open = raw.value("PRAGMA schema_version");

    auto loaded = load_workspace(connection);
    ASSERT_TRUE(loaded.ok()) << file_error_text(loaded.error());
    // The old row has no values of its own for the new columns, so it shows what a record gets
    // from the migration, while its stored priority stays "high".
    const json& project = loaded.value().data["projects"][0];
    EXPECT_EQ(project["status"], "pending");
    EXPECT_TRUE(project["assignedTo"].is_null());
    EXPECT_EQ(project["displayOrder"], 0);
    EXPECT_EQ(project["priority"], "high");
  }
  // A second open finds every column and alters nothing: SQLite's schema cookie, which
  // every ALTER TABLE moves on, stays where it was.
  Connection again = open_or_die(path);
  EXPECT_EQ(RawDb(path).value("PRAGMA schema_version"), cookie_after_first_open);
}

// Files written before the columns naming a parent were indexed: such a file, records and
// all, is still taken for ours, gains the indexes on its next open, keeps every record, and
// once it has them it is still taken for ours.
TEST(DataFile, AFileWithoutTheChildIndexesGainsThemAndStaysOurs) {
  TempDir dir;
  const auto path = dir / "older.tessel";
  json saved;
  {
    Connection connection = open_or_die(path);
    // The expected records are taken from the answer of the save, so the later load is compared
    // with what the store said it had stored.
    auto answer = save_workspace(connection, StorageSchema{1, testing::sample_data()});
    ASSERT_TRUE(answer.ok());
    saved = answer.value().data;
  }
  {
    RawDb raw(path);
    ASSERT_EQ(raw.exec("DROP INDEX projects_client_id; DROP INDEX tasks_project_id; DROP INDEX budget_lines_project_id;"),
              "");
  }
  // Opens the file anew on each call, so it sees what other connections have committed by then.
  const auto indexes = [&] {
    return RawDb(path).column("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name");
  };
  ASSERT_TRUE(indexes().empty());
  // This check has to come before the next open, which adds the indexes; afterwards the older form
  // of the file would no longer be tested.
  ASSERT_TRUE(check_data_file(path).ok());
  {
    Connection connection = open_or_die(path);
    EXPECT_EQ(indexes(),
              (std::vector<std::string>{"budget_lines_project_id", "projects_client_id", "tasks_project_id"}));
    auto loaded = load_workspace(connection);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value().data, saved);
  }
  auto checked = check_data_file(path);
  EXPECT_TRUE(checked.ok()) << (checked.ok() ? "" : checked.error().text);
  RawDb raw(path);
  // The name of an index does not prove what it covers, so the indexed column is checked for each
  // of the three.
  EXPECT_EQ(raw.column("SELECT name FROM pragma_index_info('projects_client_id')"),
            std::vector<std::string>{"client_id"});
  EXPECT_EQ(raw.column("SELECT name FROM pragma_index_info('tasks_project_id')"),
            std::vector<std::string>{"project_id"});
  EXPECT_EQ(raw.column("SELECT name FROM pragma_index_info('budget_lines_project_id')"),
            std::vector<std::string>{"project_id"});
}

TEST(DataFile, AFileThatIsNotADatabaseIsCorrupt) {
  TempDir dir;
  const auto path = dir / "notes.tessel";
  // The file must have content: SQLite takes an empty file for a new database and would simply
  // fill it.
  testing::write_file(path, std::string(4096, 'x'));
  auto opened = open_connection(path);
  // SQLite reads the header only on first use, so a bare sqlite3_open would succeed here; the
  // failure has to come out of open_connection all the same.
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().kind, StoreError::Kind::Database);
  EXPECT_EQ(file_error_text(file_error_from_store(opened.error())), "Archivo corrupto: file is not a database");
}

TEST(DataFile, FailuresOfTheFolderAndThePath) {
  TempDir dir;
  testing::write_file(dir / "plain-file", "x");
  // A plain file stands where the folder should be, so no folder can be made there. This counts as
  // an input or output failure, and must not be told to the user as a corrupt file.
  auto under_a_file = open_connection(dir / "plain-file/data.tessel");
  ASSERT_FALSE(under_a_file.ok());
  EXPECT_EQ(under_a_file.error().kind, StoreError::Kind::Io);
  EXPECT_NE(file_error_from_store(under_a_file.error()).kind, FileError::Kind::Corrupt);

  // The length 12 is given because a string built from the pointer alone would end at the NUL, as
  // "da". A C call would cut the path in the same way and open another file, so it has to be
  // refused.
  auto with_nul = open_connection(dir.path() / std::string("da\0ta.tessel", 12));
  ASSERT_FALSE(with_nul.ok());
  EXPECT_TRUE(with_nul.error().text.starts_with("Invalid path: ")) << with_nul.error().text;

  auto not_utf8 = open_connection(dir / "da\xFFta.tessel");
  ASSERT_FALSE(not_utf8.ok());
  EXPECT_TRUE(not_utf8.error().text.starts_with("Invalid path: ")) << not_utf8.error().text;
  // The message may describe the path but must not carry its stray byte, which would make the text
  // itself invalid UTF-8.
  EXPECT_EQ(not_utf8.error().text.find('\xFF'), std::string::npos);
}

// A configured path is a file name, nothing more: with URI names allowed, the relative
// name below would open a private in-memory database and every save would vanish.
TEST(DataFile, ANameBeginningWithFileIsAPlainFile) {
  TempDir dir;
  // The name has to be relative, since with a folder in front it would no longer begin with
  // "file:". That is why the working directory is changed, and the old one is kept to go back to.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const std::string name = "file:mi-taller.tessel?mode=memory";
  {
    Connection connection = open_or_die(name);
    auto saved = save_workspace(connection, StorageSchema{1, testing::sample_data()});
    // EXPECT and not ASSERT: an early return here would leave the whole process in the temporary
    // folder for the tests that follow.
    EXPECT_TRUE(saved.ok());
  }
  std::filesystem::current_path(cwd);
  // The file carries the whole name, the part from the question mark included.
  ASSERT_TRUE(std::filesystem::is_regular_file(dir / name));
  Connection reopened = open_or_die(dir / name);
  EXPECT_EQ(load_workspace(reopened).value().data["clients"].size(), 1u);
}

TEST(DataFile, ConnectionsMoveAndCloseOnce) {
  TempDir dir;
  Connection a = open_or_die(dir / "data.tessel");
  // The raw pointer is kept to show that a move hands over the same connection rather than opening
  // another.
  sqlite3* handle = a.handle();
  Connection b = std::move(a);
  // The source must give up its handle, or its destructor would close the connection under the new
  // owner.
  EXPECT_FALSE(a.is_open());
  EXPECT_EQ(b.handle(), handle);
  Connection c;
  c = std::move(b);
  EXPECT_EQ(c.handle(), handle);
  // Three objects go out of scope after this, and none of them may close the handle a second time.
  c.close();
  EXPECT_FALSE(c.is_open());
}

// The reading rules, on a file whose tables were declared without NOT NULL, as older
// files may be: the store keeps a table it finds and must cope with what it holds. Two
// columns carry no declared type, so they keep a number as a number.
class ColumnRules : public ::testing::Test {
 protected:
  void SetUp() override {
    RawDb raw(path_);
    // No table refers to another, so a case can add a task or a budget whose project does not
    // exist. There is no meta table either; opening through the store adds it. In name and
    // priority a 5 stays an integer, where a TEXT column would turn it into '5'.
    ASSERT_EQ(raw.exec(R"sql(
      CREATE TABLE clients (id TEXT PRIMARY KEY, name, contact_person TEXT, phone TEXT, email TEXT,
        address TEXT, cif_nif TEXT, notes TEXT, created_at TEXT, updated_at TEXT);
      CREATE TABLE projects (id TEXT PRIMARY KEY, client_id TEXT, display_order INTEGER, name TEXT,
        scale_model TEXT, dimensions TEXT, materials TEXT, color_hex TEXT, start_date TEXT, delivery_date TEXT,
        notes TEXT, priority, status TEXT, assigned_to TEXT, created_at TEXT, updated_at TEXT);
      CREATE TABLE tasks (id TEXT PRIMARY KEY, project_id TEXT, task_order INTEGER, title TEXT, start_date TEXT,
        end_date TEXT, duration_days INTEGER, member_id TEXT, status TEXT, notes TEXT, created_at TEXT, updated_at TEXT);
      CREATE TABLE members (id TEXT PRIMARY KEY, name TEXT, last_name TEXT, birth_date TEXT, mobile TEXT,
        email TEXT, role TEXT, color_hex TEXT, is_active INTEGER, created_at TEXT, updated_at TEXT);
      CREATE TABLE budgets (project_id TEXT PRIMARY KEY, budget_status TEXT, tax_rate REAL, discount REAL,
        valid_until TEXT, notes TEXT, created_at TEXT, updated_at TEXT);
      CREATE TABLE budget_lines (id TEXT PRIMARY KEY, project_id TEXT, line_order INTEGER, concept TEXT,
        quantity REAL, unit_price REAL, subtotal REAL, notes TEXT, created_at TEXT, updated_at TEXT);
    )sql"),
              "");
  }

  // Opens the file through the store, adds rows behind its back, and loads.
  Expected<StorageSchema, FileError> load_with(const std::string& rows) {
    // The order matters: the store opens first and makes what is missing, and only then are the
    // rows added. A case that drops meta would otherwise have it made again before the load.
    Connection connection = open_or_die(path_);
    EXPECT_EQ(RawDb(path_).exec(rows), "");
    return load_workspace(connection);
  }

  TempDir dir_;
  // Built from dir_, so it must stay declared after it: members are initialized in the order of
  // their declaration.
  std::filesystem::path path_ = dir_ / "loose.tessel";
};

TEST_F(ColumnRules, NullsTakeTheFieldsDefaults) {
  // A column left out of an INSERT is NULL as well, so email is tested along with phone, which is
  // given as NULL outright.
  auto loaded = load_with(R"sql(
    INSERT INTO clients (id, name, phone, created_at, updated_at) VALUES ('c1', 'Ana', NULL, 't', 't');
    INSERT INTO projects (id, client_id, display_order, name, status, created_at, updated_at)
      VALUES ('p1', 'c1', NULL, 'Faro', NULL, 't', 't');
    INSERT INTO tasks (id, project_id, task_order, title, duration_days, status, created_at, updated_at)
      VALUES ('t1', 'p1', 1, 'Casco', NULL, 'pendiente', 't', 't');
    INSERT INTO members (id, name, is_active, created_at, updated_at) VALUES ('m1', 'A', 5, 't', 't'), ('m2', 'B', 0, 't', 't');
    INSERT INTO budgets (project_id, budget_status, tax_rate, discount, created_at, updated_at)
      VALUES ('p1', NULL, NULL, 3, 't', 't');
    INSERT INTO budget_lines (id, project_id, line_order, concept, quantity, unit_price, created_at, updated_at)
      VALUES ('l1', 'p1', 1, 'Madera', NULL, NULL, 't', 't');
  )sql");
  ASSERT_TRUE(loaded.ok()) << file_error_text(loaded.error());
  const json& d = loaded.value().data;
  EXPECT_EQ(d["clients"][0]["phone"], "");
  EXPECT_EQ(d["clients"][0]["email"], "");
  EXPECT_EQ(d["projects"][0]["status"], "pending");
  EXPECT_EQ(d["projects"][0]["displayOrder"], 0);
  // An optional field stays null, while the status beside it takes a default; the two kinds of
  // column must not be mixed up.
  EXPECT_TRUE(d["projects"][0]["priority"].is_null());
  EXPECT_EQ(d["tasks"][0]["durationDays"], 0);
  // Stored as 5: whatever is not zero counts as active.
  EXPECT_EQ(d["members"][0]["isActive"], true);
  EXPECT_EQ(d["members"][1]["isActive"], false);
  EXPECT_EQ(d["budgets"][0]["budgetStatus"], "draft");
  // The defaults are not all zero: a missing tax rate reads as 21 and a missing quantity as 1, but
  // a missing unit price as 0.
  EXPECT_EQ(d["budgets"][0]["taxRate"], 21.0);
  EXPECT_EQ(d["budgets"][0]["discount"], 3.0);  // an integer in a REAL column reads as a number
  EXPECT_TRUE(d["budgets"][0]["validUntil"].is_null());
  EXPECT_EQ(d["budgetLines"][0]["quantity"], 1.0);
  EXPECT_EQ(d["budgetLines"][0]["unitPrice"], 0.0);
}

// A required column fails on NULL, and a column of the wrong kind fails instead of being
// converted. The message counts columns from zero: in clients, id is 0 and notes is 7.
TEST_F(ColumnRules, WrongKindsAndRequiredNullsFailTheLoad) {
  struct Case {
    const char* name;
    const char* rows;
    const char* message;
  };
  // These rows rely on SQLite's loose typing: a TEXT primary key accepts NULL, 1.5 stays a real in
  // an INTEGER column, and 'mucho' stays text in a REAL one. A NULL task status fails although a
  // NULL project status reads as "pending". The two cases that damage meta come last, because the
  // clean-up between cases does not restore it.
  const std::vector<Case> cases = {
      {"client id NULL", "INSERT INTO clients (id, name, created_at, updated_at) VALUES (NULL, 'A', 't', 't')",
       "Archivo corrupto: Invalid column type Null at index: 0, name: id"},
      {"client name an integer", "INSERT INTO clients (id, name, created_at, updated_at) VALUES ('c', 5, 't', 't')",
       "Archivo corrupto: Invalid column type Integer at index: 1, name: name"},
      {"client notes a blob",
       "INSERT INTO clients (id, name, notes, created_at, updated_at) VALUES ('c', 'A', x'00', 't', 't')",
       "Archivo corrupto: Invalid column type Blob at index: 7, name: notes"},
      {"client updated_at NULL", "INSERT INTO clients (id, name, created_at) VALUES ('c', 'A', 't')",
       "Archivo corrupto: Invalid column type Null at index: 9, name: updated_at"},
      {"task order a real",
       "INSERT INTO tasks (id, project_id, task_order, title, status, created_at, updated_at) "
       "VALUES ('t', 'p', 1.5, 'x', 'pendiente', 't', 't')",
       "Archivo corrupto: Invalid column type Real at index: 2, name: task_order"},
      {"task status NULL",
       "INSERT INTO tasks (id, project_id, task_order, title, created_at, updated_at) VALUES ('t', 'p', 1, 'x', 't', "
       "'t')",
       "Archivo corrupto: Invalid column type Null at index: 8, name: status"},
      {"member is_active NULL", "INSERT INTO members (id, name, created_at, updated_at) VALUES ('m', 'A', 't', 't')",
       "Archivo corrupto: Invalid column type Null at index: 8, name: is_active"},
      {"budget tax rate a text",
       "INSERT INTO budgets (project_id, tax_rate, created_at, updated_at) VALUES ('p', 'mucho', 't', 't')",
       "Archivo corrupto: Invalid column type Text at index: 2, name: tax_rate"},
      {"line concept NULL",
       "INSERT INTO budget_lines (id, project_id, line_order, created_at, updated_at) VALUES ('l', 'p', 1, 't', 't')",
       "Archivo corrupto: Invalid column type Null at index: 3, name: concept"},
      {"project priority a real",
       "INSERT INTO projects (id, client_id, name, priority, created_at, updated_at) VALUES ('p', 'c', 'x', 2.5, 't', "
       "'t')",
       "Archivo corrupto: Invalid column type Real at index: 11, name: priority"},
      {"text that is not UTF-8",
       "INSERT INTO clients (id, name, created_at, updated_at) VALUES ('c', CAST(x'41ff' AS TEXT), 't', 't')",
       "Archivo corrupto: Invalid UTF-8 text at index: 1, name: name"},
      {"version NULL",
       "DROP TABLE meta; CREATE TABLE meta (key TEXT, value TEXT); INSERT INTO meta VALUES ('schema_version', NULL)",
       "Archivo corrupto: Invalid column type Null at index: 0, name: value"},
      {"no meta table", "DROP TABLE meta", "Archivo corrupto: no such table: meta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the bad row of an earlier case would still be there and could fail the load
    // first, with its own message.
    RawDb(path_).exec(
        "DELETE FROM clients; DELETE FROM tasks; DELETE FROM members; DELETE FROM budgets; "
        "DELETE FROM budget_lines; DELETE FROM projects;");
    auto loaded = load_with(c.rows);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(file_error_text(loaded.error()), c.message);
  }
}

TEST(DataFile, StoredVersionTexts) {
  // A leading plus and leading zeros are accepted. 4294967295 is the largest 32-bit value; one
  // more does not wrap round to 0 but falls back to 1, as do spaces on either side, a minus sign,
  // a lone plus and an empty text.
  const std::vector<std::pair<std::string, std::uint32_t>> cases = {
      {"1", 1}, {"+2", 2}, {"007", 7}, {"4294967295", 4294967295u}, {"4294967296", 1}, {"2 ", 1}, {" 2", 1}, {"abc", 1},
      {"", 1},  {"+", 1},  {"-1", 1},  {"99999999999999999999", 1},
  };
  for (const auto& [text, version] : cases) EXPECT_EQ(parse_schema_version(text), version) << '"' << text << '"';

  TempDir dir;
  const auto path = dir / "data.tessel";
  Connection connection = open_or_die(path);
  // Changed while the store's connection stays open: the version is read from the file at each
  // load, not remembered from the opening.
  RawDb(path).exec("UPDATE meta SET value = '+2'");
  EXPECT_EQ(load_workspace(connection).value().schemaVersion, 2u);
  // A missing row gives version 1, unlike a row whose value is NULL, which fails the load.
  RawDb(path).exec("DELETE FROM meta");
  EXPECT_EQ(load_workspace(connection).value().schemaVersion, 1u);
}

}  // namespace
}  // namespace tessel
