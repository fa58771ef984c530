// A save that knows what the file holds writes only the rows that changed. Every case is
// saved twice from the same starting file: once that way and once by rewriting the tables
// whole. The two files must hold the same rows, the two answers (or failures) must be the
// same, and the rows SQLite reports as written show which way was taken.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "base/file_error.hpp"
#include "database/data_file.hpp"
#include "database/sqlite_connection.hpp"
#include "database/workspace_store.hpp"
#include "store_test_support.hpp"
#include "test_support.hpp"

namespace tessel {
namespace {

using testing::RawDb;
using testing::TempDir;

std::string stamp(int day) {
  return "2024-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "T10:00:00.000Z";
}

Client client(const std::string& id, const std::string& name, int day) {
  Client c;
  c.id = id;
  c.name = name;
  c.phone = "600 000 000";
  c.createdAt = c.updatedAt = stamp(day);
  return c;
}

Project project(const std::string& id, const std::string& client_id, std::int64_t position, int day) {
  Project p;
  p.id = id;
  p.clientId = client_id;
  p.displayOrder = position;
  p.name = "Proyecto " + id;
  p.priority = "normal";
  p.createdAt = p.updatedAt = stamp(day);
  return p;
}

Task task(const std::string& id, const std::string& project_id, std::int64_t order, int day) {
  Task t;
  t.id = id;
  t.projectId = project_id;
  t.order = order;
  t.title = "Tarea " + id;
  t.memberId = "m1";
  t.createdAt = t.updatedAt = stamp(day);
  return t;
}

BudgetLine line(const std::string& id, const std::string& project_id, std::int64_t order, double quantity) {
  BudgetLine l;
  l.id = id;
  l.projectId = project_id;
  l.order = order;
  l.concept_ = "Concepto " + id;
  l.quantity = quantity;
  l.unitPrice = 19.99;
  l.subtotal = quantity * 19.99;
  l.createdAt = l.updatedAt = stamp(3);
  return l;
}

Budget budget(const std::string& project_id, int day) {
  Budget b;
  b.projectId = project_id;
  b.validUntil = "2024-03-01";
  b.createdAt = b.updatedAt = stamp(day);
  return b;
}

WorkspaceDocument starting_document() {
  WorkspaceDocument d;
  d.schemaVersion = 3;
  d.data.clients = {client("c1", "Ana", 1), client("c2", "beatriz", 2)};
  d.data.projects = {project("p1", "c1", 1, 3), project("p2", "c1", 0, 4), project("p3", "c2", 2, 5)};
  d.data.tasks = {task("t1", "p1", 1, 6), task("t2", "p1", 2, 7), task("t3", "p1", 3, 8), task("t4", "p2", 1, 9)};
  Member m;
  m.id = "m1";
  m.name = "Eva";
  m.createdAt = m.updatedAt = stamp(1);
  d.data.members = {m};
  d.data.budgets = {budget("p1", 3), budget("p3", 5)};
  d.data.budgetLines = {line("l1", "p1", 1, 2.0), line("l2", "p1", 2, 0.0), line("l3", "p3", 1, 1.5)};
  return d;
}

// Every row of every table, by key, each value with its SQLite type.
std::string file_rows(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string out;
  for (const char* table : {"meta", "clients", "projects", "tasks", "members", "budgets", "budget_lines"}) {
    out += std::string(table) + "\n";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + table + " ORDER BY 1").c_str(), -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const auto* text = sqlite3_column_text(stmt, i);
        out += std::to_string(sqlite3_column_type(stmt, i)) + ":" + (text ? reinterpret_cast<const char*>(text) : "") +
               "|";
      }
      out += "\n";
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close_v2(db);
  return out;
}

std::string outcome(const Expected<StoredDocument, FileError>& saved) {
  if (!saved) return "failed: " + file_error_text(saved.error());
  return "saved";
}

// One data file and its connection, with what the connection knows the file holds.
struct Side {
  explicit Side(const std::filesystem::path& file) : path(file) {
    auto opened = open_connection(path);
    EXPECT_TRUE(opened.ok());
    connection = std::move(opened).value();
  }
  Expected<StoredDocument, FileError> save(WorkspaceDocument document, bool changed_rows) {
    auto saved =
        save_stored_document(connection, std::move(document), changed_rows && known.document ? &known : nullptr);
    if (saved && saved.value().data_version) {
      known =
          KnownContent{std::make_shared<const WorkspaceDocument>(saved.value().document), *saved.value().data_version};
    }
    return saved;
  }
  int rows_written() const { return sqlite3_total_changes(connection.handle()); }

  std::filesystem::path path;
  Connection connection;
  KnownContent known;
};

class ChangedRowsSave : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(changed.save(starting_document(), false).ok());
    ASSERT_TRUE(whole.save(starting_document(), false).ok());
    ASSERT_TRUE(changed.known.document) << "the starting file was read back exactly";
  }

  TempDir dir_;
  Side changed{dir_ / "changed.tessel"};
  Side whole{dir_ / "whole.tessel"};
};

struct Edit {
  const char* name;
  std::function<void(WorkspaceData&)> apply;
  int rows;  // rows written the changed-rows way, the version's row included; 0: written whole
};

TEST_F(ChangedRowsSave, EveryEditLeavesTheSameFileAndAnswerAsTheWholeRewrite) {
  const std::vector<Edit> edits = {
      {"nothing changed", [](WorkspaceData&) {}, 1},
      {"a client renamed", [](WorkspaceData& d) { d.clients[1].name = "Beatriz"; }, 2},
      {"a task inserted", [](WorkspaceData& d) { d.tasks.push_back(task("t5", "p2", 2, 10)); }, 2},
      {"a project deleted with its tasks, budget and lines",
       [](WorkspaceData& d) {
         d.projects.erase(d.projects.begin());
         std::erase_if(d.tasks, [](const Task& t) { return t.projectId == "p1"; });
         std::erase_if(d.budgets, [](const Budget& b) { return b.projectId == "p1"; });
         std::erase_if(d.budgetLines, [](const BudgetLine& l) { return l.projectId == "p1"; });
       },
       1 + 1 + 3 + 1 + 2},
      {"tasks reordered, and listed in another order",
       [](WorkspaceData& d) {
         std::swap(d.tasks[0].order, d.tasks[2].order);
         d.tasks[0].updatedAt = d.tasks[2].updatedAt = stamp(20);
         std::reverse(d.tasks.begin(), d.tasks.end());
       },
       3},
      {"a task moved to a new project of a new client",
       [](WorkspaceData& d) {
         d.clients.push_back(client("c3", "Carla", 11));
         d.projects.push_back(project("p4", "c3", 0, 12));
         d.tasks[1].projectId = "p4";
       },
       4},
      {"a client replaced by a new one with its projects moved",
       [](WorkspaceData& d) {
         d.clients[1] = client("c9", "Zoe", 13);
         d.projects[2].clientId = "c9";
       },
       1 + 1 + 1 + 1},
      {"a quantity of minus zero where zero is stored", [](WorkspaceData& d) { d.budgetLines[1].quantity = -0.0; }, 1},
      {"an optional text cleared", [](WorkspaceData& d) { d.budgets[0].validUntil.reset(); }, 2},
      {"everything removed", [](WorkspaceData& d) { d = WorkspaceData{}; }, 1 + 15},
      {"two budgets for one project", [](WorkspaceData& d) { d.budgets.push_back(budget("p1", 15)); }, 0},
      {"a repeated task id", [](WorkspaceData& d) { d.tasks.push_back(d.tasks[0]); }, 0},
      {"a task of a missing project", [](WorkspaceData& d) { d.tasks[0].projectId = "nope"; }, 0},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    TempDir dir;
    Side changed(dir / "changed.tessel"), whole(dir / "whole.tessel");
    ASSERT_TRUE(changed.save(starting_document(), false).ok());
    ASSERT_TRUE(whole.save(starting_document(), false).ok());
    const std::string before = file_rows(changed.path);

    WorkspaceDocument document = starting_document();
    edit.apply(document.data);
    const int written_before = changed.rows_written();
    const auto by_changes = changed.save(document, true);
    const int written = changed.rows_written() - written_before;
    const auto by_rewrite = whole.save(document, false);

    ASSERT_EQ(outcome(by_changes), outcome(by_rewrite));
    EXPECT_EQ(file_rows(changed.path), file_rows(whole.path));
    if (by_changes) {
      EXPECT_TRUE(by_changes.value().document == by_rewrite.value().document);
      EXPECT_TRUE(by_changes.value().data_version.has_value());
    } else {
      EXPECT_EQ(file_rows(changed.path), before) << "a failed save leaves the file as it was";
    }
    if (edit.rows > 0) {
      EXPECT_EQ(written, edit.rows);
    } else if (by_changes) {
      EXPECT_GT(written, 20) << "written whole";
    }
  }
}

// A failure half-way through the changed rows undoes them; the whole rewrite then decides.
TEST_F(ChangedRowsSave, AFailureAmongTheChangedRowsIsUndoneAndTheRewriteDecides) {
  RawDb(changed.path)
      .exec(
          "CREATE TRIGGER refuse_update BEFORE UPDATE ON tasks WHEN NEW.title = 'boom' "
          "BEGIN SELECT RAISE(ABORT, 'boom refused'); END;");
  WorkspaceDocument document = starting_document();
  document.data.clients.push_back(client("c3", "Carla", 11));  // written before the refused update
  document.data.tasks[0].title = "boom";
  // The rewrite inserts where the changed rows update, so it stores the document.
  auto saved = changed.save(document, true);
  ASSERT_TRUE(saved.ok()) << outcome(saved);
  ASSERT_TRUE(whole.save(document, false).ok());
  EXPECT_EQ(file_rows(changed.path), file_rows(whole.path));

  RawDb(changed.path)
      .exec(
          "CREATE TRIGGER refuse_insert BEFORE INSERT ON tasks WHEN NEW.title = 'boom' "
          "BEGIN SELECT RAISE(ABORT, 'boom refused'); END;");
  const std::string stored = file_rows(changed.path);
  document.data.clients.push_back(client("c4", "Dora", 12));
  document.data.tasks[1].title = "boom";
  auto refused = changed.save(document, true);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(file_error_text(refused.error()), file_error_text(FileError::corrupt("boom refused")));
  EXPECT_EQ(file_rows(changed.path), stored);
}

// A commit of another connection since the last read: the known rows may be stale, so the
// document is written whole.
TEST_F(ChangedRowsSave, AFileChangedBehindTheConnectionsBackIsWrittenWhole) {
  EXPECT_EQ(RawDb(changed.path)
                .exec("UPDATE clients SET name = 'Cambiada' WHERE id = 'c2';"
                      "INSERT INTO members (id, name, created_at, updated_at) "
                      "VALUES ('m9', 'Intrusa', 'x', 'x');"),
            "");
  WorkspaceDocument document = starting_document();
  document.data.tasks[0].title = "Casco";
  const int written_before = changed.rows_written();
  ASSERT_TRUE(changed.save(document, true).ok());
  EXPECT_GT(changed.rows_written() - written_before, 20);
  ASSERT_TRUE(whole.save(document, false).ok());
  EXPECT_EQ(file_rows(changed.path), file_rows(whole.path));
}

// Every client and project given a new id, on a document of thousands of rows: row by row the
// save would insert and delete every parent and update every child, more rows than the whole
// rewrite writes at half their cost, so it is written whole: each old row deleted and each
// new one inserted. A few parents replaced on the same file are still written row by row.
TEST(ChangedRowsSaveOfMany, ReplacingEveryParentIsWrittenWholeAndAFewRowByRow) {
  WorkspaceDocument old_document;
  old_document.schemaVersion = 1;
  Member m;
  m.id = "m1";
  m.name = "Eva";
  m.createdAt = m.updatedAt = stamp(1);
  old_document.data.members = {m};
  for (int c = 0; c < 30; ++c) {
    const std::string client_id = "c" + std::to_string(c);
    old_document.data.clients.push_back(client(client_id, "Cliente " + std::to_string(c), 1 + c % 9));
    for (int p = 0; p < 10; ++p) {
      const std::string project_id = client_id + "p" + std::to_string(p);
      old_document.data.projects.push_back(project(project_id, client_id, c * 10 + p + 1, 2));
      old_document.data.budgets.push_back(budget(project_id, 3));
      for (int t = 0; t < 10; ++t) {
        old_document.data.tasks.push_back(task(project_id + "t" + std::to_string(t), project_id, t + 1, 4));
      }
    }
  }
  const int rows = 1 + 30 + 300 + 300 + 3000;
  WorkspaceDocument renamed = old_document;
  auto fresh = [](std::string& id) { id = "n-" + id; };
  for (auto& c : renamed.data.clients) fresh(c.id);
  for (auto& p : renamed.data.projects) fresh(p.id), fresh(p.clientId);
  for (auto& b : renamed.data.budgets) fresh(b.projectId);
  for (auto& t : renamed.data.tasks) fresh(t.projectId);

  TempDir dir;
  Side changed(dir / "changed.tessel"), whole(dir / "whole.tessel");
  ASSERT_TRUE(changed.save(old_document, false).ok());
  ASSERT_TRUE(whole.save(old_document, false).ok());
  ASSERT_TRUE(changed.known.document);
  int before = changed.rows_written();
  auto saved = changed.save(renamed, true);
  ASSERT_TRUE(saved.ok()) << outcome(saved);
  EXPECT_EQ(changed.rows_written() - before, 1 + rows + rows) << "the version, every old row deleted, every new one inserted";
  auto rewritten = whole.save(renamed, false);
  ASSERT_TRUE(rewritten.ok());
  EXPECT_EQ(file_rows(changed.path), file_rows(whole.path));
  EXPECT_TRUE(saved.value().document == rewritten.value().document);

  // Two clients replaced, their twenty projects moved along: row by row.
  WorkspaceDocument few = renamed;
  for (auto& c : few.data.clients) {
    if (c.id == "n-c0" || c.id == "n-c1") c.id += "-b";
  }
  for (auto& p : few.data.projects) {
    if (p.clientId == "n-c0" || p.clientId == "n-c1") p.clientId += "-b";
  }
  before = changed.rows_written();
  ASSERT_TRUE(changed.save(few, true).ok());
  EXPECT_EQ(changed.rows_written() - before, 1 + 2 + 20 + 2);
  ASSERT_TRUE(whole.save(few, false).ok());
  EXPECT_EQ(file_rows(changed.path), file_rows(whole.path));
}

// What a read cannot vouch for is not trusted: a NULL read as a default, a flag other than
// 0 or 1, a column the records do not have.
TEST_F(ChangedRowsSave, OnlyAnExactReadIsTrusted) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"a NULL read as empty text", "UPDATE clients SET phone = NULL WHERE id = 'c1'"},
      {"a flag stored as 7", "UPDATE members SET is_active = 7"},
      {"a column of another version", "ALTER TABLE tasks ADD COLUMN colour TEXT DEFAULT 'red'"},
  };
  for (const auto& [name, sql] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    Side side(dir / "file.tessel");
    ASSERT_TRUE(side.save(starting_document(), false).ok());
    EXPECT_EQ(RawDb(side.path).exec(sql), "");
    auto loaded = load_stored_document(side.connection);
    ASSERT_TRUE(loaded.ok());
    EXPECT_FALSE(loaded.value().data_version.has_value());
  }
  auto loaded = load_stored_document(changed.connection);
  ASSERT_TRUE(loaded.ok());
  EXPECT_TRUE(loaded.value().data_version.has_value());
}

}  // namespace
}  // namespace tessel
