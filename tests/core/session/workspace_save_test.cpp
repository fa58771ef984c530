// Saving through the session, in process, so the clock can be pinned.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/time_text.hpp"
#include "lib/session/lock_file.hpp"
#include "lib/session/workspace_config.hpp"
#include "lib/session/workspace_open.hpp"
#include "lib/session/workspace_save.hpp"
#include "model/storage_schema_json.hpp"
#include "model/workspace_data_json.hpp"
#include "platform/platform.hpp"
#include "test_support.hpp"

namespace tessel {
namespace {

using nlohmann::json;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

// Builds a document with clients and tasks only; other collections are left out, and a save has to
// accept that.
StorageSchema document(json clients, json tasks = json::array()) {
  return StorageSchema{1, {{"clients", std::move(clients)}, {"tasks", std::move(tasks)}}};
}

// The timestamps are fixed so that two saves of the same client send identical records.
json client(const char* id, const char* name) {
  return {
      {"id", id}, {"name", name}, {"createdAt", "2026-01-01T00:00:00.000Z"}, {"updatedAt", "2026-01-01T00:00:00.000Z"}};
}

// Opens a real workspace in an empty temporary home before each test. The clock returns the member
// now, so a test moves time forward by adding to now between saves.
class WorkspaceSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is pinned before the workspace is opened because opening takes the lock, and the
    // lock's recorded time is compared with now later on.
    platform::set_clock_for_tests([this] { return now; });
    opened = bootstrap_workspace(app, state).value();
    ASSERT_EQ(opened.status, WorkspaceStatus::Ok);
    data_file = opened.current_db_path;
  }
  void TearDown() override {
    release_active_lock(state);
    // The clock function holds a pointer to this fixture, so it has to be withdrawn before the
    // fixture is destroyed.
    platform::set_clock_for_tests(nullptr);
  }
  json clients_of(const WorkspaceSnapshot& s) { return snapshot_to_json(s)["schema"]["data"]["clients"]; }

  // home is declared before xdg, which needs its path, and is destroyed after it.
  TempDir home;
  ScopedEnv xdg{"XDG_DATA_HOME", home.path().string()};
  TimePoint now = *parse_rfc3339("2026-01-10T08:00:00Z");
  AppServices app;
  RuntimeState state;
  WorkspaceSnapshot opened;
  std::string data_file;
};

TEST_F(WorkspaceSave, AnswersTheDocumentAsReadBack) {
  auto doc = document(json::array({client("2", "beatriz"), client("1", "Zoe"), client("3", "Ana")}));
  auto first = save_session_workspace(app, state, doc);
  ASSERT_EQ(first.status, WorkspaceStatus::Ok) << first.status_message.value_or("");
  EXPECT_EQ(first.status_message, "OK");
  std::vector<std::string> names;
  for (const auto& c : clients_of(first)) names.push_back(c["name"]);
  // Clients come back sorted by name without regard to case, not in the order sent. Sorted by
  // bytes, "Zoe" would come before "beatriz", since capital letters have lower codes.
  EXPECT_EQ(names, (std::vector<std::string>{"Ana", "beatriz", "Zoe"}));
  auto second = save_session_workspace(app, state, doc);
  // Saving the same document twice must give the same answer, field for field.
  EXPECT_EQ(snapshot_to_json(second), snapshot_to_json(first));
}

// A save given the whole of what its caller sent says whether the file now holds exactly
// that, record for record in the same order; the answer's document is the file's either way.
TEST_F(WorkspaceSave, TellsWhetherTheFileHoldsExactlyWhatWasSent) {
  // Goes through the same typed reading as a real document, so the comparisons below are between
  // complete records with their defaults filled in.
  auto records = [](json clients) { return read_workspace_data(document(std::move(clients)).data).value(); };
  const WorkspaceData in_order = records(json::array({client("3", "Ana"), client("2", "beatriz")}));
  const WorkspaceData reordered = records(json::array({client("2", "beatriz"), client("3", "Ana")}));
  struct Case {
    const char* name;
    // A reference, so in_order and reordered must outlive the table.
    const WorkspaceData& data;
    bool sent_whole;
    bool as_sent;
  };
  // The second save of the same document writes only what changed (nothing), and still tells.
  const std::vector<Case> cases = {
      {"the file's order", in_order, true, true},
      {"again, nothing changed", in_order, true, true},
      {"a call that left fields to their defaults", in_order, false, false},
      {"an order the file does not keep", reordered, true, false},
      {"back in the file's order", in_order, true, true},
  };
  for (const Case& c : cases) {
    auto s = save_session_workspace(app, state, 1, Expected<WorkspaceData>(c.data), c.sent_whole);
    ASSERT_EQ(s.status, WorkspaceStatus::Ok) << c.name;
    EXPECT_EQ(s.schema_as_sent, c.as_sent) << c.name;
    ASSERT_TRUE(s.schema) << c.name;
    // Compared with in_order even for the reordered row: beatriz, Ana was sent, but the file gives
    // back Ana, beatriz, which is why as_sent is false there.
    EXPECT_EQ(s.schema->data, in_order) << c.name;
  }
}

TEST_F(WorkspaceSave, SavesKeepTheLockTimeFresh) {
  const auto lock = lock_path_for(data_file);
  EXPECT_EQ(read_lock_file(lock)->acquired, "2026-01-10T08:00:00+00:00");
  // Kept to show later that refreshing the time does not change who owns the lock.
  const auto token = read_lock_file(lock)->ownerToken;

  // Within a minute of the lock's time, a save leaves the lock file as it is.
  const std::string before = testing::read_file(lock);
  now += std::chrono::seconds(50);
  ASSERT_EQ(save_session_workspace(app, state, document(json::array({client("1", "Ana")}))).status,
            WorkspaceStatus::Ok);
  EXPECT_EQ(testing::read_file(lock), before);

  // The clock now reads 08:45:50, which is 50 seconds plus 45 minutes past the opening. That is
  // well over a minute after the lock's time, so this save has to write a new one.
  now += std::chrono::minutes(45);
  ASSERT_EQ(save_session_workspace(app, state, document(json::array({client("1", "Ana")}))).status,
            WorkspaceStatus::Ok);
  auto record = read_lock_file(lock);
  EXPECT_EQ(record->acquired, "2026-01-10T08:45:50+00:00");
  EXPECT_EQ(record->ownerToken, token);
  // Another computer looking now sees a lock in use, not an abandoned one.
  EXPECT_FALSE(lock_is_stale(*record, std::string("OTRO-PC")));

  // The clock is at 09:30:50 and the lock is due for a refresh, but two clients share id 1. The
  // save is refused, and the lock keeps 08:45:50: only a save that succeeds renews it.
  now += std::chrono::minutes(45);
  auto refused = save_session_workspace(app, state, document(json::array({client("1", "Ana"), client("1", "Bis")})));
  EXPECT_EQ(refused.status, WorkspaceStatus::Corrupt);
  EXPECT_EQ(read_lock_file(lock)->acquired, "2026-01-10T08:45:50+00:00");
}

TEST_F(WorkspaceSave, BadDocumentsChangeNothing) {
  ASSERT_EQ(save_session_workspace(app, state, document(json::array({client("1", "Ana")}))).status,
            WorkspaceStatus::Ok);
  struct Case {
    const char* name;
    StorageSchema schema;
    const char* message_start;
  };
  // The first two rows fail on the type of a field. The last two have well-formed fields and break
  // a database constraint, so anything already written for them must be undone. In the braces,
  // array() receives one element, which is itself an object.
  const Case cases[] = {
      {"client notes null", document(json::array({{{"id", "9"}, {"name", "X"}, {"notes", nullptr}}})),
       "Archivo corrupto: invalid type: null, expected a string"},
      {"task order 2.5", document(json::array(), json::array({{{"id", "t"}, {"order", 2.5}}})),
       "Archivo corrupto: invalid type: floating point `2.5`, expected i64"},
      {"task of a missing project", document(json::array(), json::array({{{"id", "t"}, {"projectId", "p"}}})),
       "Archivo corrupto: FOREIGN KEY constraint failed"},
      {"two clients with one id", document(json::array({client("1", "A"), client("1", "B")})),
       "Archivo corrupto: UNIQUE constraint failed: clients.id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = save_session_workspace(app, state, c.schema);
    EXPECT_EQ(s.status, WorkspaceStatus::Corrupt);
    // Only the start is compared, since the message may go on with further detail.
    EXPECT_TRUE(s.status_message->starts_with(c.message_start)) << *s.status_message;
    EXPECT_FALSE(s.schema);
  }
  // Opening again reads the file afresh, which shows that the one client saved at the start
  // survived all the refused documents.
  auto reopened = bootstrap_workspace(app, state).value();
  ASSERT_EQ(reopened.status, WorkspaceStatus::Ok);
  EXPECT_EQ(clients_of(reopened).size(), 1u);
  EXPECT_EQ(clients_of(reopened)[0]["name"], "Ana");
}

// The config is read again at each save, so a change made after opening counts. The session's lock
// is for data_file, so a config that names otro.tessel blocks the save, and the snapshot reports
// the newly configured path.
TEST_F(WorkspaceSave, ConfigNamingAnotherFileRefusesTheSave) {
  auto config = workspace_config_path(app).value();
  write_file(config, json{{"dbPath", (home / "otro.tessel").string()}}.dump());
  auto s = save_session_workspace(app, state, document(json::array({client("1", "Ana")})));
  EXPECT_EQ(s.status, WorkspaceStatus::Blocked);
  EXPECT_EQ(s.status_message, "Sesion sin lock activo para esta ruta");
  EXPECT_EQ(s.config_db_path, (home / "otro.tessel").string());

  // Blanks added around the right path by hand do not stop the saves.
  write_file(config, json{{"dbPath", "  " + data_file + "\n"}}.dump());
  // This also shows that the refused save left the lock and the connection in place: the next one
  // works without reopening.
  EXPECT_EQ(save_session_workspace(app, state, document(json::array({client("1", "Ana")}))).status,
            WorkspaceStatus::Ok);
}

TEST_F(WorkspaceSave, NoConnectionIsCorrupt) {
  // The lock stays held, so the save gets past the lock check and stops at the missing connection,
  // with Corrupt instead of Blocked.
  close_connection(state);
  auto s = save_session_workspace(app, state, document(json::array({client("1", "Ana")})));
  EXPECT_EQ(s.status, WorkspaceStatus::Corrupt);
  EXPECT_EQ(s.status_message, "No hay una conexion SQLite activa para este workspace");
}

}  // namespace
}  // namespace tessel
