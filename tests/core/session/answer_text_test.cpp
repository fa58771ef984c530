// Answers written as text keep the key order their records list.

#include <gtest/gtest.h>

#include <memory>

#include "lib/session/snapshot.hpp"

namespace tessel {
namespace {

TEST(AnswerText, SnapshotAndBackupInfoKeepTheirKeyOrder) {
  WorkspaceSnapshot s;
  // Each field gets a distinct value, so the exact comparison catches swapped values as well as
  // reordered keys.
  s.config_db_path = "/cfg/a.tessel";
  s.current_db_path = "/cur/a.tessel";
  s.status = WorkspaceStatus::Blocked;
  s.status_message = "En uso";
  s.lock_info = LockInfo{"ana", "pc-1", "2026-01-01T00:00:00+00:00", "1.6.2", 42};
  EXPECT_EQ(snapshot_to_text(s),
            R"({"config":{"dbPath":"/cfg/a.tessel"},"currentDbPath":"/cur/a.tessel","status":"blocked",)"
            R"("statusMessage":"En uso","lockInfo":{"username":"ana","hostname":"pc-1",)"
            R"("timestamp":"2026-01-01T00:00:00+00:00","appVersion":"1.6.2","pid":42},"schema":null})");

  // A default snapshot shows how absence is written: paths become empty strings, while the message
  // and the lock become null. The empty document still lists its version and six empty arrays
  // rather than null.
  s = WorkspaceSnapshot{};
  s.schema = std::make_shared<const WorkspaceDocument>();
  EXPECT_EQ(snapshot_to_text(s),
            R"({"config":{"dbPath":""},"currentDbPath":"","status":"ok","statusMessage":null,"lockInfo":null,)"
            R"("schema":{"schemaVersion":1,"data":{"budgetLines":[],"budgets":[],"clients":[],"members":[],)"
            R"("projects":[],"tasks":[]}}})");

  // The fields are filled by position, so reordering the struct's members would change this text
  // or stop it compiling.
  EXPECT_EQ(backup_info_to_text(BackupInfo{"/b/x.tessel", "/b", "2026-01-01T00:00:00+00:00", true}),
            R"({"path":"/b/x.tessel","folder":"/b","createdAt":"2026-01-01T00:00:00+00:00","automatic":true})");
}

}  // namespace
}  // namespace tessel
