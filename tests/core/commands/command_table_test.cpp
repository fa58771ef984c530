/*
 * Sends commands by name through dispatch_command with a fresh AppServices and RuntimeState, then
 * checks both the answer that comes back and the snapshot left behind in the state. Where folders
 * matter, XDG_DATA_HOME is pointed at a temporary folder before the first dispatch. Answers are
 * also built directly and turned into their envelope text, and the argument readers are called on
 * JSON objects to pin the wording of each refusal. The texts are compared whole, so a change of
 * one character in them fails here.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "lib/commands/command_args.hpp"
#include "lib/commands/command_table.hpp"
#include "lib/session/runtime_state.hpp"
#include "test_support.hpp"

namespace tessel {
namespace {

using nlohmann::json;

TEST(CommandTable, NamesMatchExactly) {
  EXPECT_EQ(core_command_mode("workspace_release_lock"), CommandMode::Sync);
  EXPECT_EQ(core_command_mode("pdf_pick_save_path"), CommandMode::Async);
  // A capital letter is enough to miss: the lookup does not fold case.
  EXPECT_FALSE(core_command_mode("Workspace_release_lock"));
  AppServices app;
  RuntimeState state;
  // The refusal repeats the name as it was given, so the trailing space stays visible and the
  // empty name gives "Command  not found" with two spaces.
  for (const char* name : {"Workspace_release_lock", "workspace_release_lock ", ""}) {
    auto a = dispatch_command(app, state, name, json::object());
    EXPECT_FALSE(a.ok) << name;
    EXPECT_EQ(a.error, std::string("Command ") + name + " not found");
  }
  // None of the three refused commands stored a snapshot.
  EXPECT_FALSE(last_snapshot_copy(state));
}

// The snapshot commands keep their answer as the last snapshot (the dialogs start from it);
// the others leave it alone, and so does a start-up that cannot read config.json.
TEST(CommandTable, SnapshotAnswersBecomeTheLastSnapshot) {
  testing::TempDir dir;
  testing::ScopedEnv xdg("XDG_DATA_HOME", dir.path().string());
  AppServices app;
  RuntimeState state;
  // Joins status and message so that one comparison checks both; "none" stands for a state that
  // holds no snapshot yet.
  auto last_status = [&] {
    auto last = last_snapshot_copy(state);
    return last ? std::string(workspace_status_text(last->status)) + " " + last->status_message.value_or("")
                : std::string("none");
  };
  ASSERT_TRUE(dispatch_command(app, state, "workspace_bootstrap", json::object()).ok);
  EXPECT_EQ(last_status(), "ok OK");
  ASSERT_TRUE(dispatch_command(app, state, "workspace_release_lock", json::object()).ok);
  EXPECT_EQ(last_status(), "blocked Lock liberado");
  ASSERT_TRUE(dispatch_command(app, state, "workspace_get_default_path", json::object()).ok);
  // One command that succeeds without a snapshot and one that fails; the single check after both
  // shows that neither touched the stored one.
  ASSERT_FALSE(dispatch_command(app, state, "backup_restore", json{{"path", (dir / "none.tesselbackup").string()}}).ok);
  EXPECT_EQ(last_status(), "blocked Lock liberado");

  // A folder in the place of config.json: it cannot be read.
  const auto config = dir / "com.pelmorant.tessel" / "config.json";
  // The file has to go first, because create_directory fails where a plain file already has the
  // name.
  std::filesystem::remove(config);
  std::filesystem::create_directory(config);
  auto unread = dispatch_command(app, state, "workspace_bootstrap", json::object());
  // The answer is still ok: the trouble is told by the status inside it, so a caller that looks
  // only at ok would miss it.
  ASSERT_TRUE(unread.ok);
  EXPECT_NE(json::parse(unread.text)["status"], "ok") << unread.text;
  EXPECT_EQ(last_status(), "blocked Lock liberado");
  // This answer does replace the stored snapshot, so the expected text is built from the answer
  // itself.
  auto again = dispatch_command(app, state, "workspace_get_snapshot", json::object());
  ASSERT_TRUE(again.snapshot);
  EXPECT_EQ(last_status(), std::string(workspace_status_text(again.snapshot->status)) + " " +
                               again.snapshot->status_message.value_or(""));
}

// The one form in which every answer leaves the program, for the window's page and the driver.
TEST(CommandAnswer, EnvelopeText) {
  EXPECT_EQ(answer_envelope_text(answer_value(nullptr)), R"({"ok":true,"value":null})");
  EXPECT_EQ(answer_envelope_text(answer_value(json::array({0, 255}))), R"({"ok":true,"value":[0,255]})");
  // Text that is already JSON goes in as it stands: "b" stays before "a", where a parsed json
  // object would sort its keys.
  EXPECT_EQ(answer_envelope_text(answer_json_text(R"({"b":1,"a":2})")), R"({"ok":true,"value":{"b":1,"a":2}})");
  EXPECT_EQ(answer_envelope_text(answer_error("Ruta \"x\"\n")), R"({"ok":false,"error":"Ruta \"x\"\n"})");
  // A stray byte in a path must not make the answer unreadable.
  EXPECT_EQ(answer_envelope_text(answer_value("a\xff"
                                              "b")),
            "{\"ok\":true,\"value\":\"a\xef\xbf\xbd"
            "b\"}");
  EXPECT_EQ(answer_envelope_text(answer_error("a\xff"
                                              "b")),
            "{\"ok\":false,\"error\":\"a\xef\xbf\xbd"
            "b\"}");
  // A snapshot whose text was left unwritten is written with the envelope, as if it had been.
  WorkspaceSnapshot snapshot;
  snapshot.current_db_path = "/datos/ñ.tessel";
  snapshot.schema = std::make_shared<const WorkspaceDocument>(WorkspaceDocument{1, {}});
  EXPECT_EQ(answer_envelope_text(answer_snapshot_unwritten(snapshot)), answer_envelope_text(answer_snapshot(snapshot)));
  // A save the file holds as sent: the same snapshot without its document, and the mark.
  const json as_sent = json::parse(answer_as_sent_envelope_text(snapshot));
  // The mark sits beside "value", not inside it. as_sent is const, so reading with [] needs the
  // key to exist: "schema" is written as null rather than left out.
  EXPECT_EQ(as_sent["schemaAsSent"], true);
  EXPECT_EQ(as_sent["value"]["schema"], nullptr);
  EXPECT_EQ(as_sent["value"]["currentDbPath"], "/datos/ñ.tessel");
}

TEST(CommandArgs, RejectionTexts) {
  // In these braces a pair that begins with a string becomes a key and its value, while {1, 256}
  // and {-1} become arrays.
  const json args = {{"dbPath", 5}, {"createIfMissing", "yes"}, {"bytes", {1, 256}}, {"neg", {-1}}, {"float", {1.5}}};
  struct Case {
    Expected<json> result;
    const char* text;
  };
  // The readers return different value types; this brings them to one type for the table and
  // passes the error text on unchanged.
  auto as_json = [](auto r) -> Expected<json> {
    if (!r) return Expected<json>::failure(r.error());
    return json(r.value());
  };
  // A number outside 0 to 255 is an invalid value, while 1.5 is an invalid type although it lies
  // within the range. In {1, 256} the 1 passes and the message names the 256.
  const Case cases[] = {
      {as_json(bool_arg("workspace_set_current_path", json::object(), "createIfMissing")),
       "invalid args `createIfMissing` for command `workspace_set_current_path`: "
       "command workspace_set_current_path missing required key createIfMissing"},
      {as_json(string_arg("workspace_set_current_path", args, "dbPath")),
       "invalid args `dbPath` for command `workspace_set_current_path`: invalid type: integer `5`, expected a string"},
      {as_json(bool_arg("workspace_set_current_path", args, "createIfMissing")),
       "invalid args `createIfMissing` for command `workspace_set_current_path`: "
       "invalid type: string \"yes\", expected a boolean"},
      {as_json(bytes_arg("pdf_write_file", args, "bytes")),
       "invalid args `bytes` for command `pdf_write_file`: invalid value: integer `256`, expected u8"},
      {as_json(bytes_arg("pdf_write_file", args, "neg")),
       "invalid args `neg` for command `pdf_write_file`: invalid value: integer `-1`, expected u8"},
      {as_json(bytes_arg("pdf_write_file", args, "float")),
       "invalid args `float` for command `pdf_write_file`: invalid type: floating point `1.5`, expected u8"},
      {as_json(integer_arg("unlisten", args, "eventId")),
       "invalid args `eventId` for command `unlisten`: command unlisten missing required key eventId"},
      {as_json(integer_arg("unlisten", json{{"eventId", 1.5}}, "eventId")),
       "invalid args `eventId` for command `unlisten`: invalid type: floating point `1.5`, expected i64"},
      {as_json(string_arg("read_image_bytes", json::binary({1, 2}), "path")),
       "invalid args `path` for command `read_image_bytes`: "
       "command read_image_bytes expected a value for key path but the IPC call used a bytes payload"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.result);
    EXPECT_EQ(c.result.error(), c.text);
  }
  // Both ends of the range, 0 and 255, are accepted.
  auto bytes = bytes_arg("pdf_write_file", json{{"bytes", {0, 127, 255}}}, "bytes");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes.value(), (std::vector<std::uint8_t>{0, 127, 255}));
}

TEST(CommandTable, DefaultPathAnswersText) {
  testing::TempDir dir;
  testing::ScopedEnv xdg("XDG_DATA_HOME", dir.path().string());
  AppServices app;
  RuntimeState state;
  // No bootstrap has run on this state: the path is answered without one.
  auto a = dispatch_command(app, state, "workspace_get_default_path", json::object());
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.value, (dir / "com.pelmorant.tessel" / "mi-taller.tessel").string());
}

}  // namespace
}  // namespace tessel
