// A load of the session's own data file, which the session read back after its last save, is
// answered without reading the file again only while nothing else has touched it. Whatever
// another program does in between (a commit to the file, the file emptied or replaced, the
// lock taken, config.json pointed elsewhere) shows in the very next answer. Real driver
// processes, real files, each change made the moment after the answer it follows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_session.hpp"
#include "lib/session/lock_file.hpp"
#include "platform/clock_text.hpp"
#include "test_support.hpp"
#include "workspace_fixtures.hpp"

namespace tessel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::DriverSession;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

json client_named(const std::string& name) {
  return testing::workspace_schema(json::array({{{"id", "c1"},
                                                 {"name", name},
                                                 {"createdAt", "2026-01-01T00:00:00.000Z"},
                                                 {"updatedAt", "2026-01-01T00:00:00.000Z"}}}));
}

// Another program's connection to a data file, open until the test ends: its commits stay in
// the write-ahead log, so that the data file itself is not written (the last connection to
// close would write them into it).
struct OtherConnection {
  sqlite3* db = nullptr;
  ~OtherConnection() { sqlite3_close(db); }
  void run(const fs::path& path, const std::string& statements) {
    if (db == nullptr) ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  }
};

struct Workspace {
  TempDir home;
  fs::path app = home / "com.pelmorant.tessel";
  fs::path data = app / "mi-taller.tessel";
  // The same length as `data`, so that config.json naming it has the same size.
  fs::path other = app / "tu-taller.tessel";
  OtherConnection writer;

  Workspace() {
    fs::create_directories(app);
    write_file(app / "config.json", json{{"dbPath", data.string()}}.dump());
  }
  // A second data file, written and closed by another driver process, holding one client.
  void make_other(const std::string& name) {
    TempDir elsewhere;
    DriverSession maker(elsewhere.path().string());
    ASSERT_EQ(maker.call("workspace_set_current_path",
                         {{"dbPath", other.string()}, {"createIfMissing", true}})["value"]["status"],
              "ok");
    ASSERT_EQ(maker.call("workspace_save_schema", {{"schema", client_named(name)}})["value"]["status"], "ok");
    maker.finish();
  }
};

std::string first_client(const json& answer) {
  const json& schema = answer["value"]["schema"];
  if (!schema.is_object() || schema["data"]["clients"].empty()) return "";
  return schema["data"]["clients"][0]["name"];
}

TEST(HeldFile, WhatAnotherProgramDidToTheFilesShowsInTheNextLoad) {
  struct Case {
    const char* name;
    std::function<void(Workspace&)> change;
    std::function<void(const json&, Workspace&)> expect;
  };
  const std::vector<Case> cases = {
      {"a commit to the data file",
       [](Workspace& w) {
         const auto before = fs::last_write_time(w.data);
         w.writer.run(w.data, "UPDATE clients SET name = 'Bea' WHERE id = 'c1';");
         EXPECT_EQ(fs::last_write_time(w.data), before) << "the commit is in the log, the data file is as it was";
       },
       [](const json& answer, Workspace&) {
         EXPECT_EQ(answer["value"]["status"], "ok") << answer;
         EXPECT_EQ(first_client(answer), "Bea");
       }},
      {"the data file emptied in place", [](Workspace& w) { fs::resize_file(w.data, 0); },
       [](const json& answer, Workspace&) {
         EXPECT_EQ(answer["value"]["status"], "corrupt") << answer;
         EXPECT_EQ(answer["value"]["statusMessage"], "Archivo corrupto: Archivo vacio");
         EXPECT_TRUE(answer["value"]["schema"].is_null());
       }},
      {"the lock taken by another computer",
       [](Workspace& w) {
         write_file(lock_path_for(w.data),
                    lock_file_data_to_json({"otra", "OTRO-PC", now_rfc3339(), "1.6.2", 99, "foreign"}));
       },
       [](const json& answer, Workspace&) {
         EXPECT_EQ(answer["value"]["status"], "blocked") << answer;
         EXPECT_EQ(answer["value"]["lockInfo"]["hostname"], "OTRO-PC");
         EXPECT_TRUE(answer["value"]["schema"].is_null());
       }},
      {"config.json pointed at another data file",
       [](Workspace& w) {
         write_file(w.app / "config.json", json{{"dbPath", w.other.string()}}.dump());
       },
       [](const json& answer, Workspace& w) {
         EXPECT_EQ(answer["value"]["status"], "ok") << answer;
         EXPECT_EQ(answer["value"]["currentDbPath"], w.other.string());
         EXPECT_EQ(first_client(answer), "Bea");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace w;
    w.make_other("Bea");
    DriverSession driver(w.home.path().string());
    ASSERT_EQ(driver.call("workspace_bootstrap")["value"]["status"], "ok");
    ASSERT_EQ(driver.call("workspace_save_schema", {{"schema", client_named("Ana")}})["value"]["status"], "ok");
    // Loaded twice: the second is answered from what the save read back.
    ASSERT_EQ(first_client(driver.call("workspace_get_snapshot")), "Ana");
    ASSERT_EQ(first_client(driver.call("workspace_get_snapshot")), "Ana");

    c.change(w);
    const json after = driver.call("workspace_get_snapshot");
    c.expect(after, w);
    // And again, now that the session has looked: still what the files say.
    c.expect(driver.call("workspace_get_snapshot"), w);
  }
}

// A save's own write leaves the session able to answer the next load from what it read back;
// that answer is the file's content, as a new session finds it.
TEST(HeldFile, TheLoadAfterASaveAnswersWhatANewSessionReads) {
  Workspace w;
  DriverSession driver(w.home.path().string());
  ASSERT_EQ(driver.call("workspace_bootstrap")["value"]["status"], "ok");
  for (const char* name : {"Ana", "Bea", "Carla"}) {
    SCOPED_TRACE(name);
    const json saved = driver.call("workspace_save_schema", {{"schema", client_named(name)}});
    ASSERT_EQ(saved["value"]["status"], "ok") << saved;
    const json loaded = driver.call("workspace_get_snapshot");
    EXPECT_EQ(loaded, saved);
  }
  const json held = driver.call("workspace_get_snapshot");
  driver.finish();
  DriverSession fresh(w.home.path().string());
  EXPECT_EQ(fresh.call("workspace_get_snapshot"), held);
}

}  // namespace
}  // namespace tessel
