// The session through real driver processes: real config.json, data and lock files.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/time_text.hpp"
#include "driver_session.hpp"
#include "lib/session/lock_file.hpp"
#include "platform/clock_text.hpp"
#include "platform/platform.hpp"
#include "test_support.hpp"
#include "workspace_fixtures.hpp"

namespace tessel {
namespace {

using nlohmann::json;
using testing::DriverSession;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Runs the session commands in separate driver processes and checks both the answers and what is
// left on disk: config.json, the data file and its lock. Drivers started on the same home compete
// for the same default file, which is how the blocking and takeover cases are made. A refusal by
// the session is still a value, with a status such as blocked or corrupt, while arguments that
// cannot be decoded give an error instead. Tests change the files under a running driver to show
// that it looks at the disk again on later calls.
json empty_schema() { return testing::workspace_schema(); }

// The id is the same for every name, so saving "Bea" after "Ana" would rename one client, and the
// name alone tells which save reached the file.
json one_client_schema(const std::string& name) {
  json s = empty_schema();
  s["data"]["clients"].push_back({{"id", "c1"},
                                  {"name", name},
                                  {"createdAt", "2026-01-01T00:00:00.000Z"},
                                  {"updatedAt", "2026-01-01T00:00:00.000Z"}});
  return s;
}

// GoogleTest builds a new fixture for each test, so no config or lock carries over. Drivers are
// locals of the test body and are therefore destroyed before home.
class SessionDriver : public ::testing::Test {
 protected:
  std::filesystem::path folder() const { return home / "com.pelmorant.tessel"; }
  std::filesystem::path default_file() const { return folder() / "mi-taller.tessel"; }
  std::filesystem::path config() const { return folder() / "config.json"; }
  // Makes the folder itself because it may run before any driver has. It also replaces an existing
  // config, even under a running driver.
  void configure(const std::string& db_path) {
    std::filesystem::create_directories(folder());
    write_file(config(), json{{"dbPath", db_path}}.dump());
  }
  // The result refers into answer, which is often a temporary: copy it into a json or use it
  // within the same statement, never bind a reference to it.
  static const json& ok(const json& answer) {
    EXPECT_TRUE(answer.contains("value")) << answer.dump();
    return answer["value"];
  }
  TempDir home;
};

TEST_F(SessionDriver, FirstStartCreatesTheDefaultFileAndLocksIt) {
  DriverSession driver(home.path().string());
  json s = ok(driver.call("workspace_bootstrap"));
  EXPECT_EQ(s["status"], "ok");
  EXPECT_EQ(s["statusMessage"], "OK");
  EXPECT_EQ(s["currentDbPath"], default_file().string());
  EXPECT_EQ(s["config"]["dbPath"], default_file().string());
  EXPECT_TRUE(s["lockInfo"].is_null());
  EXPECT_EQ(s["schema"], empty_schema());
  // Compared byte for byte: two blanks of indent and no newline at the end.
  EXPECT_EQ(read_file(config()), "{\n  \"dbPath\": \"" + default_file().string() + "\"\n}");
  auto lock = read_lock_file(lock_path_for(default_file()));
  ASSERT_TRUE(lock);
  // The lock must name the driver process, not the test that started it.
  EXPECT_EQ(lock->pid, static_cast<std::uint32_t>(driver.pid()));

  driver.finish();  // the exit hook gives the lock back
  EXPECT_FALSE(std::filesystem::exists(lock_path_for(default_file())));
  EXPECT_TRUE(std::filesystem::exists(default_file()));
}

TEST_F(SessionDriver, BrokenConfigIsResetAndTheDefaultFileUsed) {
  std::filesystem::create_directories(folder());
  // Cut off inside the string, so it does not parse; the partial path "/a" must not be used.
  write_file(config(), "{\"dbPath\": \"/a");
  DriverSession driver(home.path().string());
  json s = ok(driver.call("workspace_bootstrap"));
  EXPECT_EQ(s["status"], "ok");
  EXPECT_EQ(s["currentDbPath"], default_file().string());
  EXPECT_EQ(read_file(config()), "{\n  \"dbPath\": \"" + default_file().string() + "\"\n}");
}

TEST_F(SessionDriver, SecondProcessIsBlockedAndSeesTheHolder) {
  DriverSession first(home.path().string());
  ASSERT_EQ(ok(first.call("workspace_bootstrap"))["status"], "ok");

  // The first driver is still running here, so its lock belongs to a live process and cannot be
  // taken over.
  DriverSession second(home.path().string());
  json s = ok(second.call("workspace_bootstrap"));
  EXPECT_EQ(s["status"], "blocked");
  EXPECT_EQ(s["lockInfo"]["pid"], first.pid());
  EXPECT_EQ(s["lockInfo"]["hostname"], local_host_name());
  EXPECT_EQ(s["lockInfo"]["appVersion"], "1.6.2");
  EXPECT_TRUE(s["schema"].is_null());
  EXPECT_TRUE(s["statusMessage"].get<std::string>().starts_with("El archivo está en uso por " + local_host_name()));
  // The blocked process cannot write either.
  EXPECT_EQ(ok(second.call("workspace_save_schema", {{"schema", one_client_schema("Intruso")}}))["status"], "blocked");

  first.finish();
  // No new bootstrap is needed: a snapshot asked for by a blocked session tries to open the file
  // again, and now gets the lock. The empty schema also shows that the refused save wrote nothing.
  s = ok(second.call("workspace_get_snapshot"));
  EXPECT_EQ(s["status"], "ok");
  EXPECT_EQ(s["schema"], empty_schema());
}

TEST_F(SessionDriver, LocksLeftBehindAreTakenOver) {
  {
    DriverSession crashed(home.path().string());
    ASSERT_EQ(ok(crashed.call("workspace_bootstrap"))["status"], "ok");
    // A killed process never runs its exit hook, so the lock stays behind; the assertion below
    // makes sure there is something to take over.
    crashed.kill_now();
  }
  ASSERT_TRUE(std::filesystem::exists(lock_path_for(default_file())));
  DriverSession after_crash(home.path().string());
  EXPECT_EQ(ok(after_crash.call("workspace_bootstrap"))["status"], "ok");
  // Ends this driver first, so that its exit cannot touch the lock written next.
  after_crash.finish();

  // The second kind of leftover: it names another computer, where process 77 cannot be looked up
  // from here, and a time two hours back.
  write_file(lock_path_for(default_file()),
             lock_file_data_to_json(
                 {"otra", "OTRO-PC", rfc3339_utc(platform::now() - std::chrono::hours(2)), "1.6.0", 77, "foreign"}));
  DriverSession later(home.path().string());
  EXPECT_EQ(ok(later.call("workspace_bootstrap"))["status"], "ok");
  // A different token proves that the lock was rewritten for the new session and not merely
  // ignored.
  EXPECT_NE(read_lock_file(lock_path_for(default_file()))->ownerToken, "foreign");
}

TEST_F(SessionDriver, SaveAfterTheLockWasTakenOverIsRefusedAndWritesNothing) {
  DriverSession driver(home.path().string());
  ASSERT_EQ(ok(driver.call("workspace_bootstrap"))["status"], "ok");
  json saved = ok(driver.call("workspace_save_schema", {{"schema", one_client_schema("Ana")}}));
  ASSERT_EQ(saved["status"], "ok");
  EXPECT_EQ(saved["schema"]["data"]["clients"][0]["name"], "Ana");

  const LockFileData other{"otra", "OTRO-PC", now_rfc3339(), "1.6.2", 99, "foreign"};
  // Swaps the lock while the driver believes it holds it. The save has to read the lock file again
  // and compare owners; relying on what bootstrap obtained would overwrite the other computer's
  // work.
  write_file(lock_path_for(default_file()), lock_file_data_to_json(other));
  json refused = ok(driver.call("workspace_save_schema", {{"schema", one_client_schema("Bea")}}));
  EXPECT_EQ(refused["status"], "blocked");
  EXPECT_EQ(refused["lockInfo"]["hostname"], "OTRO-PC");
  EXPECT_EQ(refused["statusMessage"], lock_in_use_message(other));
  EXPECT_TRUE(refused["schema"].is_null());

  // A missing lock is no permission either: a save does not take the lock anew, it refuses with
  // its own message. Opening the file again does take it, which is why the snapshot below
  // succeeds.
  std::filesystem::remove(lock_path_for(default_file()));
  json lost = ok(driver.call("workspace_save_schema", {{"schema", one_client_schema("Bea")}}));
  EXPECT_EQ(lost["status"], "blocked");
  EXPECT_EQ(lost["statusMessage"], "No se encontro lock activo");

  // Opened again, the file still holds what the last accepted save wrote.
  json reopened = ok(driver.call("workspace_get_snapshot"));
  ASSERT_EQ(reopened["status"], "ok");
  EXPECT_EQ(reopened["schema"]["data"]["clients"][0]["name"], "Ana");
}

TEST_F(SessionDriver, BridgeRejectsUndecodableArguments) {
  DriverSession driver(home.path().string());
  ASSERT_EQ(ok(driver.call("workspace_bootstrap"))["status"], "ok");
  // Read without ok(), since these answers carry an error in place of a value.
  json no_data = driver.call("workspace_save_schema", {{"schema", {{"schemaVersion", 1}}}});
  EXPECT_EQ(no_data["error"], "invalid args `schema` for command `workspace_save_schema`: missing field `data`");
  // The path alone would be usable, but the flag has no default: the call is refused whole, so no
  // file is made and the session stays on its own file.
  json no_flag = driver.call("workspace_set_current_path", {{"dbPath", "/x.tessel"}});
  EXPECT_EQ(no_flag["error"],
            "invalid args `createIfMissing` for command `workspace_set_current_path`: "
            "command workspace_set_current_path missing required key createIfMissing");
  // Command names are case-sensitive: the capital letter alone makes this one unknown.
  EXPECT_EQ(driver.call("Workspace_release_lock")["error"], "Command Workspace_release_lock not found");
  EXPECT_FALSE(std::filesystem::exists("/x.tessel"));
  // Nothing of this reached the data file.
  EXPECT_EQ(ok(driver.call("workspace_get_snapshot"))["schema"], empty_schema());
}

TEST_F(SessionDriver, VanishedConfiguredFileIsReportedNotRecreated) {
  // Neither the file nor its folder exists, as when a shared folder is not there.
  const auto gone = home / "share" / "taller.tessel";
  configure(gone.string());
  DriverSession driver(home.path().string());
  // The second command repeats the check on the same driver, so the first failure must not have
  // led it to create the file or fall back to the default one.
  for (const char* command : {"workspace_bootstrap", "workspace_get_snapshot"}) {
    json s = ok(driver.call(command));
    EXPECT_EQ(s["status"], "not_found") << command;
    EXPECT_EQ(s["statusMessage"], "No encontrado");
    EXPECT_EQ(s["currentDbPath"], gone.string());
  }
  // A new empty file here would look like a workspace that had lost its data.
  EXPECT_FALSE(std::filesystem::exists(home / "share"));
  EXPECT_FALSE(std::filesystem::exists(default_file()));

  // The default data file itself is still made when missing, even once configured.
  configure(default_file().string());
  // The same driver picks up the config just written, so a snapshot reads config.json again.
  EXPECT_EQ(ok(driver.call("workspace_get_snapshot"))["status"], "ok");
  EXPECT_TRUE(std::filesystem::exists(default_file()));
}

TEST_F(SessionDriver, PathWithBlanksIsTrimmedOnceAndSavesWork) {
  const auto file = home / "otro.tessel";
  DriverSession driver(home.path().string());
  ASSERT_EQ(ok(driver.call("workspace_bootstrap"))["status"], "ok");
  // Two blanks before and a blank and a tab after. The answer's config, the current path and
  // config.json must all hold the same trimmed text, or later calls would look for different
  // files.
  json s = ok(
      driver.call("workspace_set_current_path", {{"dbPath", "  " + file.string() + " \t"}, {"createIfMissing", true}}));
  ASSERT_EQ(s["status"], "ok");
  EXPECT_EQ(s["config"]["dbPath"], file.string());
  EXPECT_EQ(s["currentDbPath"], file.string());
  EXPECT_EQ(read_file(config()), "{\n  \"dbPath\": \"" + file.string() + "\"\n}");
  // The default file's lock went with the old session.
  EXPECT_FALSE(std::filesystem::exists(lock_path_for(default_file())));
  EXPECT_EQ(ok(driver.call("workspace_save_schema", {{"schema", one_client_schema("Ana")}}))["status"], "ok");
}

TEST_F(SessionDriver, SetCurrentPathToAFileThatCannotBeOpenedKeepsTheSession) {
  DriverSession driver(home.path().string());
  ASSERT_EQ(ok(driver.call("workspace_bootstrap"))["status"], "ok");
  const auto missing = home / "nada.tessel";
  // The status tells how the attempt went, while currentDbPath and config still describe the
  // session that goes on.
  json s = ok(driver.call("workspace_set_current_path", {{"dbPath", missing.string()}, {"createIfMissing", false}}));
  EXPECT_EQ(s["status"], "not_found");
  EXPECT_EQ(s["currentDbPath"], default_file().string());
  EXPECT_EQ(s["config"]["dbPath"], default_file().string());
  EXPECT_FALSE(std::filesystem::exists(missing));
  // An attempt that fails must not leave a lock, or the path would look in use later.
  EXPECT_FALSE(std::filesystem::exists(lock_path_for(missing)));

  const auto empty = home / "vacio.tessel";
  write_file(empty, "");
  // A file of zero bytes that exists counts as corrupt, not as a new file to fill.
  s = ok(driver.call("workspace_set_current_path", {{"dbPath", empty.string()}, {"createIfMissing", false}}));
  EXPECT_EQ(s["status"], "corrupt");
  EXPECT_EQ(s["statusMessage"], "Archivo corrupto: Archivo vacio");
  EXPECT_FALSE(std::filesystem::exists(lock_path_for(empty)));

  // Trimming leaves nothing, and createIfMissing cannot help without a path, so this is refused
  // before any file is made.
  json blank = ok(driver.call("workspace_set_current_path", {{"dbPath", "   "}, {"createIfMissing", true}}));
  EXPECT_EQ(blank["status"], "not_found");
  EXPECT_EQ(blank["statusMessage"], "Ruta de archivo de datos vacia");

  // Still the default file's session: saving works.
  EXPECT_EQ(ok(driver.call("workspace_save_schema", {{"schema", one_client_schema("Ana")}}))["status"], "ok");
  // The config is unchanged after all three attempts, so the next start opens the default file
  // too.
  EXPECT_EQ(read_file(config()), "{\n  \"dbPath\": \"" + default_file().string() + "\"\n}");
}

TEST_F(SessionDriver, FailedReopenOfTheHeldFileKeepsItsLock) {
  DriverSession driver(home.path().string());
  ASSERT_EQ(ok(driver.call("workspace_bootstrap"))["status"], "ok");
  // The whole text is kept, so the comparison below catches a lock that was rewritten as well as
  // one that was released.
  const std::string lock_before = read_file(lock_path_for(default_file()));

  // The file turns into something that is not a data file while the session holds it.
  const auto aside = home / "aside.tessel";
  std::filesystem::rename(default_file(), aside);
  // Three blanks rather than nothing: the file is not empty, so it is reported as an unknown
  // format and not as "Archivo vacio".
  write_file(default_file(), "   ");
  json s = ok(driver.call("workspace_get_snapshot"));
  EXPECT_EQ(s["status"], "corrupt");
  EXPECT_EQ(s["statusMessage"], "Archivo corrupto: Formato de workspace desconocido");
  // The session still owns this path after the failed reading; giving up the lock would let
  // another process take the file in between.
  EXPECT_EQ(read_file(lock_path_for(default_file())), lock_before);

  std::filesystem::remove(default_file());
  std::filesystem::rename(aside, default_file());
  // Opening succeeds although a lock is there, because it is this session's own.
  EXPECT_EQ(ok(driver.call("workspace_get_snapshot"))["status"], "ok");
  EXPECT_EQ(ok(driver.call("workspace_save_schema", {{"schema", one_client_schema("Ana")}}))["status"], "ok");
}

TEST_F(SessionDriver, ReleaseEndsTheSession) {
  DriverSession driver(home.path().string());
  ASSERT_EQ(ok(driver.call("workspace_bootstrap"))["status"], "ok");
  json s = ok(driver.call("workspace_release_lock"));
  // Blocked is the normal answer to a release: without the lock the session may not write, though
  // it still knows its path.
  EXPECT_EQ(s["status"], "blocked");
  EXPECT_EQ(s["statusMessage"], "Lock liberado");
  EXPECT_EQ(s["currentDbPath"], default_file().string());
  EXPECT_FALSE(std::filesystem::exists(lock_path_for(default_file())));

  json refused = ok(driver.call("workspace_save_schema", {{"schema", one_client_schema("Ana")}}));
  EXPECT_EQ(refused["status"], "blocked");
  // There is no lock file left to read a holder from, so the answer carries a placeholder host.
  // This differs from a lock that vanished during a session, which gives "No se encontro lock
  // activo".
  EXPECT_EQ(refused["lockInfo"]["hostname"], "desconocido");
  EXPECT_TRUE(refused["statusMessage"].get<std::string>().starts_with("El archivo está en uso por otro equipo"));
}

TEST_F(SessionDriver, LegacyJsonFileIsImported) {
  const auto file = home / "viejo.tessel";
  json document = one_client_schema("Ana");
  // The leading newline and blank show that the format is recognised past white space, and they
  // reveal whether the backup is the exact original or a document written out again.
  write_file(file, "\n " + document.dump());
  DriverSession driver(home.path().string());
  // Works as the first command too, with no bootstrap before it.
  json s = ok(driver.call("workspace_set_current_path", {{"dbPath", file.string()}, {"createIfMissing", false}}));
  ASSERT_EQ(s["status"], "ok");
  EXPECT_EQ(s["schema"]["data"]["clients"][0]["name"], "Ana");
  // The import replaces the file under its own name, and the old text moves to the name with
  // .json.bak added.
  EXPECT_TRUE(read_file(file).starts_with("SQLite format 3"));
  EXPECT_EQ(read_file(std::filesystem::path(file.string() + ".json.bak")), "\n " + document.dump());

  // A document that cannot be stored (a task of a project that does not exist) goes back in place.
  const auto bad = home / "roto.tessel";
  json broken = empty_schema();
  // This parses as a document but refers to the project "nope", so it fails only when it is
  // stored, after the import has begun.
  broken["data"]["tasks"].push_back({{"id", "t1"}, {"projectId", "nope"}, {"title", "x"}});
  write_file(bad, broken.dump());
  json r = ok(driver.call("workspace_set_current_path", {{"dbPath", bad.string()}, {"createIfMissing", false}}));
  EXPECT_EQ(r["status"], "corrupt");
  // A failed import has to leave the folder as it was: the same bytes under the same name, no lock
  // and no backup copy.
  EXPECT_EQ(read_file(bad), broken.dump());
  EXPECT_FALSE(std::filesystem::exists(lock_path_for(bad)));
  EXPECT_FALSE(std::filesystem::exists(bad.string() + ".json.bak"));
}

}  // namespace
}  // namespace tessel
