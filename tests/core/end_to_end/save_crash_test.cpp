// A save killed at any moment leaves the data file whole: the old document or the new one.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "database/data_file.hpp"
#include "database/workspace_store.hpp"
#include "driver_session.hpp"
#include "model/storage_schema_json.hpp"
#include "test_support.hpp"
#include "workspace_fixtures.hpp"

namespace tessel {
namespace {

using nlohmann::json;
using testing::DriverSession;
using testing::TempDir;

// A workspace of some size, so that a save takes long enough to be caught in the middle.
json workspace(const std::string& tag, int clients) {
  json data = testing::workspace_data();
  const std::string stamp = "2026-01-01T00:00:00.000Z";
  for (int c = 0; c < clients; ++c) {
    const std::string cid = tag + "-c" + std::to_string(c);
    data["clients"].push_back(
        {{"id", cid}, {"name", tag + " cliente " + std::to_string(c)}, {"createdAt", stamp}, {"updatedAt", stamp}});
    for (int p = 0; p < 5; ++p) {
      const std::string pid = cid + "-p" + std::to_string(p);
      data["projects"].push_back(
          {{"id", pid}, {"clientId", cid}, {"name", tag + " maqueta"}, {"createdAt", stamp}, {"updatedAt", stamp}});
      data["budgets"].push_back({{"projectId", pid}, {"createdAt", stamp}, {"updatedAt", stamp}});
      for (int t = 0; t < 6; ++t) {
        data["tasks"].push_back({{"id", pid + "-t" + std::to_string(t)},
                                 {"projectId", pid},
                                 {"order", t + 1},
                                 {"title", tag + " tarea"},
                                 {"createdAt", stamp},
                                 {"updatedAt", stamp}});
        data["budgetLines"].push_back({{"id", pid + "-l" + std::to_string(t)},
                                       {"projectId", pid},
                                       {"order", t + 1},
                                       {"concept", tag + " linea"},
                                       {"createdAt", stamp},
                                       {"updatedAt", stamp}});
      }
    }
  }
  return {{"schemaVersion", 1}, {"data", data}};
}

std::string integrity(Connection& connection) {
  sqlite3_stmt* statement = nullptr;
  std::string result = "no answer";
  if (sqlite3_prepare_v2(connection.handle(), "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  }
  sqlite3_finalize(statement);
  return result;
}

TEST(SaveCrashSafety, KilledSaveLeavesOldOrNewDocument) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitized driver runs many times slower and a kill finds nothing more there.
  GTEST_SKIP() << "kill points run in the plain build";
#endif
  TempDir home;
  const auto data_file = home / "com.pelmorant.tessel" / "mi-taller.tessel";

  // The two documents as the store gives them back, and how long one save takes here.
  json stored[2];
  std::chrono::microseconds save_time{0};
  {
    DriverSession driver(home.path().string());
    ASSERT_EQ(driver.call("workspace_bootstrap")["value"]["status"], "ok");
    for (int i : {1, 0}) {
      auto start = std::chrono::steady_clock::now();
      json answer = driver.call("workspace_save_schema", {{"schema", workspace(i ? "B" : "A", i ? 24 : 18)}});
      save_time = std::max(
          save_time, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start));
      ASSERT_EQ(answer["value"]["status"], "ok");
      stored[i] = answer["value"]["schema"];
    }
  }

  constexpr int kPoints = 20;
  int kept_old = 0, got_new = 0;
  for (int point = 0; point < kPoints; ++point) {
    SCOPED_TRACE(point);
    int current = -1;
    {
      DriverSession driver(home.path().string());
      // The previous driver died holding the lock; this computer's dead process gives it up.
      json opened = driver.call("workspace_bootstrap")["value"];
      ASSERT_EQ(opened["status"], "ok") << opened.dump().substr(0, 300);
      current = opened["schema"] == stored[0] ? 0 : 1;
      ASSERT_EQ(opened["schema"], stored[current]);
      json next = workspace(current ? "A" : "B", current ? 18 : 24);
      driver.send("workspace_save_schema", {{"schema", next}});
      // Spread the kills over the first half of the save's answer time, where its writes and
      // commit happen; where they land only varies the case, it never decides the outcome.
      std::this_thread::sleep_for(save_time * point / (2 * kPoints));
      driver.kill_now();
    }
    auto connection = open_connection(data_file);
    ASSERT_TRUE(connection);
    EXPECT_EQ(integrity(connection.value()), "ok");
    auto loaded = load_workspace(connection.value());
    ASSERT_TRUE(loaded);
    json now_stored = storage_schema_to_json(loaded.value());
    const bool is_old = now_stored == stored[current];
    const bool is_new = now_stored == stored[1 - current];
    EXPECT_TRUE(is_old || is_new) << "the data file holds a mix of two documents";
    (is_old ? kept_old : got_new) += 1;
  }
  RecordProperty("kept_old", kept_old);
  RecordProperty("got_new", got_new);
}

}  // namespace
}  // namespace tessel
