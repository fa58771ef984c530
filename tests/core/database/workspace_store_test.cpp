// Saving and loading the whole workspace: round trips, the load's orders, and saves that
// fail at any step leaving the data file exactly as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file_error.hpp"
#include "database/data_file.hpp"
#include "database/sqlite_connection.hpp"
#include "database/table_readers.hpp"
#include "database/workspace_store.hpp"
#include "failing_vfs.hpp"
#include "model/storage_schema_json.hpp"
#include "model/workspace_data_json.hpp"
#include "store_test_support.hpp"
#include "test_support.hpp"

namespace tessel {
namespace {

using testing::RawDb;
using testing::TempDir;
using json = nlohmann::json;

class WorkspaceStore : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = open_connection(path_);
    ASSERT_TRUE(opened.ok()) << opened.error().text;
    connection_ = std::move(opened).value();
  }

  StorageSchema save_ok(std::uint32_t version, json data) {
    auto saved = save_workspace(connection_, StorageSchema{version, std::move(data)});
    EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : file_error_text(saved.error()));
    return saved.ok() ? std::move(saved).value() : StorageSchema{};
  }

  // The file's content as another connection sees it.
  std::string file_content() {
    RawDb raw(path_);
    std::string content;
    for (const char* table : {"meta", "clients", "projects", "tasks", "members", "budgets", "budget_lines"}) {
      content += std::string(table) + ":";
      for (const auto& row :
           raw.column(std::string("SELECT quote(json_array(") + "*)) FROM " + table + " ORDER BY rowid")) {
        content += row + ";";
      }
      content += "\n";
    }
    return content;
  }

  TempDir dir_;
  std::filesystem::path path_ = dir_ / "mi-taller.tessel";
  Connection connection_;
};

TEST_F(WorkspaceStore, RoundTripKeepsEveryValue) {
  const json data = testing::sample_data();
  const StorageSchema answer = save_ok(1, data);
  EXPECT_EQ(answer.schemaVersion, 1u);

  auto sent = read_workspace_data(data);
  auto returned = read_workspace_data(answer.data);
  ASSERT_TRUE(sent.ok());
  ASSERT_TRUE(returned.ok());
  EXPECT_TRUE(returned.value() == sent.value());
  // The unknown key of the client is gone; every record carries all its keys.
  EXPECT_FALSE(answer.data["clients"][0].contains("unknown"));
  EXPECT_EQ(answer.data["projects"][1]["priority"], "");
  EXPECT_TRUE(answer.data["projects"][1]["assignedTo"].is_null());
  EXPECT_EQ(answer.data["budgets"][0]["taxRate"], 10.0);

  // What the save answers is what a fresh load finds.
  auto loaded = load_workspace(connection_);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(storage_schema_to_text(loaded.value()), storage_schema_to_text(answer));
  EXPECT_EQ(RawDb(path_).value("SELECT typeof(priority) FROM projects WHERE id = 'p2'"), "text");
  EXPECT_EQ(RawDb(path_).value("SELECT typeof(assigned_to) FROM projects WHERE id = 'p2'"), "null");
  EXPECT_EQ(RawDb(path_).value("SELECT is_active FROM members"), "0");
}

// The table readers (records) and the load (the document's JSON) apply the same rules.
TEST_F(WorkspaceStore, TableReadersAgreeWithTheLoad) {
  const StorageSchema answer = save_ok(1, testing::sample_data());
  WorkspaceData rows;
  rows.clients = load_clients(connection_).value();
  rows.projects = load_projects(connection_).value();
  rows.tasks = load_tasks(connection_).value();
  rows.members = load_members(connection_).value();
  rows.budgets = load_budgets(connection_).value();
  rows.budgetLines = load_budget_lines(connection_).value();
  EXPECT_EQ(workspace_data_to_json(rows), answer.data);
}

TEST_F(WorkspaceStore, EmptyDataEmptiesEveryTableAndStoresTheVersion) {
  save_ok(1, testing::sample_data());
  const StorageSchema answer = save_ok(4294967295u, json::object());
  EXPECT_EQ(answer.schemaVersion, 4294967295u);
  EXPECT_EQ(answer.data, workspace_data_to_json(WorkspaceData{}));
  RawDb raw(path_);
  for (const char* table : {"clients", "projects", "tasks", "members", "budgets", "budget_lines"}) {
    EXPECT_EQ(raw.value(std::string("SELECT count(*) FROM ") + table), "0") << table;
  }
  EXPECT_EQ(raw.value("SELECT value FROM meta WHERE key = 'schema_version'"), "4294967295");
}

TEST_F(WorkspaceStore, AnAbsentListEmptiesItsTable) {
  json data = testing::sample_data();
  save_ok(1, data);
  data.erase("budgets");
  const StorageSchema answer = save_ok(1, data);
  EXPECT_TRUE(answer.data["budgets"].empty());
  EXPECT_EQ(answer.data["budgetLines"].size(), 1u);
}

TEST_F(WorkspaceStore, TheLaterOfTwoBudgetsForAProjectWins) {
  json data = testing::sample_data();
  json second = data["budgets"][0];
  second["budgetStatus"] = "approved";
  second["taxRate"] = 4;
  second["createdAt"] = "2025-01-01T00:00:00.000Z";
  data["budgets"].push_back(second);
  const StorageSchema answer = save_ok(1, data);
  ASSERT_EQ(answer.data["budgets"].size(), 1u);
  EXPECT_EQ(answer.data["budgets"][0]["budgetStatus"], "approved");
  EXPECT_EQ(answer.data["budgets"][0]["taxRate"], 4.0);
  EXPECT_EQ(answer.data["budgets"][0]["createdAt"], "2025-01-01T00:00:00.000Z");
}

TEST_F(WorkspaceStore, TheAnswerListsRecordsInTheLoadsOrder) {
  auto client = [](const char* id, const char* name, const char* created) {
    return json{{"id", id}, {"name", name}, {"createdAt", created}, {"updatedAt", created}};
  };
  auto project = [](const char* id, int order, const char* created) {
    return json{{"id", id},
                {"clientId", "c1"},
                {"name", id},
                {"displayOrder", order},
                {"createdAt", created},
                {"updatedAt", created}};
  };
  auto task = [](const char* id, const char* project_id, int order) {
    return json{{"id", id}, {"projectId", project_id}, {"order", order}, {"createdAt", "t"}, {"updatedAt", "t"}};
  };
  auto member = [](const char* id, const char* name, const char* last) {
    return json{{"id", id}, {"name", name}, {"lastName", last}, {"createdAt", "t"}, {"updatedAt", "t"}};
  };
  json data = {
      {"clients",
       {client("c1", "beatriz", "1"), client("c2", "Ana", "1"), client("c3", "Zoe", "1"), client("c4", "Álvaro", "1"),
        client("c5", "ana", "0")}},
      {"projects",
       {project("p3", 3, "1"), project("p0b", 0, "5"), project("p1", 1, "1"), project("pm2", -2, "1"),
        project("p0a", 0, "2")}},
      {"tasks", {task("t-b2", "p1", 2), task("t-a9", "P0A", 9), task("t-b1", "p1", 1), task("t-a1", "p0a", 1)}},
      {"members", {member("m1", "Luis", "sanz"), member("m2", "Ana", "Sanz"), member("m3", "Eva", "")}},
  };
  // "P0A" names no project: the foreign key fails, so the task is left out of this save.
  data["tasks"].erase(1);
  const StorageSchema answer = save_ok(1, data);
  auto ids = [&](const char* list) {
    std::vector<std::string> out;
    for (const auto& record : answer.data[list]) out.push_back(record["id"]);
    return out;
  };
  // Only A-Z fold: "Álvaro" sorts after "Zoe"; equal names go by creation time.
  EXPECT_EQ(ids("clients"), (std::vector<std::string>{"c5", "c2", "c1", "c3", "c4"}));
  // Manual positions first (1, 3), then the rest by position (-2, 0, 0) and creation.
  EXPECT_EQ(ids("projects"), (std::vector<std::string>{"p1", "p3", "pm2", "p0a", "p0b"}));
  EXPECT_EQ(ids("tasks"), (std::vector<std::string>{"t-a1", "t-b1", "t-b2"}));
  EXPECT_EQ(ids("members"), (std::vector<std::string>{"m3", "m2", "m1"}));
}

// Each case starts from a file holding the sample at version 2 and tries to save a
// document at version 9 that fails somewhere; the file must come out byte-for-byte the
// same as far as any reader can tell, version included.
TEST_F(WorkspaceStore, AFailedSaveLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    std::function<void(json&)> spoil;
    FileError::Kind kind;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"data null", [](json& d) { d = nullptr; }, FileError::Kind::Corrupt,
       "Archivo corrupto: invalid type: null, expected struct WorkspaceData"},
      {"clients null", [](json& d) { d["clients"] = nullptr; }, FileError::Kind::Corrupt,
       "Archivo corrupto: invalid type: null, expected a sequence"},
      {"client notes null", [](json& d) { d["clients"][0]["notes"] = nullptr; }, FileError::Kind::Corrupt,
       "Archivo corrupto: invalid type: null, expected a string"},
      {"two clients share an id", [](json& d) { d["clients"].push_back(d["clients"][0]); }, FileError::Kind::Corrupt,
       "Archivo corrupto: UNIQUE constraint failed: clients.id"},
      {"a project names no client", [](json& d) { d["projects"][1]["clientId"] = "nobody"; }, FileError::Kind::Corrupt,
       "Archivo corrupto: FOREIGN KEY constraint failed"},
      {"the very last row names no project",
       [](json& d) {
         json line = d["budgetLines"][0];
         line["id"] = "l2";
         line["projectId"] = "gone";
         d["budgetLines"].push_back(line);
       },
       FileError::Kind::Corrupt, "Archivo corrupto: FOREIGN KEY constraint failed"},
  };
  save_ok(2, testing::sample_data());
  const std::string before = file_content();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json data = testing::sample_data();
    data["clients"].push_back({{"id", "c-new"}, {"name", "Nuevo"}, {"createdAt", "t"}, {"updatedAt", "t"}});
    c.spoil(data);
    auto saved = save_workspace(connection_, StorageSchema{9, data});
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().kind, c.kind);
    EXPECT_EQ(file_error_text(saved.error()), c.message);
    EXPECT_FALSE(connection_.in_transaction());
    EXPECT_EQ(file_content(), before);
  }
  // The connection is still good for the next save.
  EXPECT_EQ(save_ok(3, testing::sample_data()).schemaVersion, 3u);
}

// A connection that may not write (the file opened read-only, as on read-only media)
// fails at the save's first write, the version, and changes nothing.
TEST_F(WorkspaceStore, ASaveOnAReadOnlyConnectionFailsAtItsFirstWrite) {
  save_ok(2, testing::sample_data());
  const std::string before = file_content();
  auto opened = Connection::open(path_, SQLITE_OPEN_READONLY);
  ASSERT_TRUE(opened.ok()) << opened.error().text;
  Connection read_only = std::move(opened).value();
  auto saved = save_workspace(read_only, StorageSchema{9, json::object()});
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().kind, FileError::Kind::Io);
  EXPECT_EQ(file_error_text(saved.error()), "Error de E/S: attempt to write a readonly database");
  EXPECT_FALSE(read_only.in_transaction());
  EXPECT_EQ(file_content(), before);
}

// The disk fills up while the transaction is written out at its commit. The commit fails,
// the transaction is rolled back, and the file (read afterwards through the ordinary VFS)
// holds the previous workspace.
TEST(WorkspaceStoreDiskFull, ACommitThatCannotBeWrittenChangesNothing) {
  TempDir dir;
  const auto path = dir / "mi-taller.tessel";
  std::string before;
  {
    testing::FailingWritesVfs vfs;
    auto opened = open_connection(path);
    ASSERT_TRUE(opened.ok()) << opened.error().text;
    Connection connection = std::move(opened).value();
    ASSERT_TRUE(save_workspace(connection, StorageSchema{2, testing::sample_data()}).ok());
    before = load_workspace(connection).value().data.dump();

    vfs.fail_writes(true);
    json data = testing::sample_data();
    data["clients"][0]["name"] = "Changed";
    auto saved = save_workspace(connection, StorageSchema{9, data});
    vfs.fail_writes(false);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().kind, FileError::Kind::Io);
    EXPECT_EQ(file_error_text(saved.error()), "Error de E/S: database or disk is full");
    EXPECT_FALSE(connection.in_transaction());
  }
  auto reopened = open_connection(path);
  ASSERT_TRUE(reopened.ok());
  auto loaded = load_workspace(reopened.value());
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.value().schemaVersion, 2u);
  EXPECT_EQ(loaded.value().data.dump(), before);
}

}  // namespace
}  // namespace tessel
