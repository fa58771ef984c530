// The save call read straight into records: the same records as the ordinary reading of the
// same call, or no reading at all (the ordinary reader then decides).

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "lib/commands/command_args.hpp"
#include "model/save_call_reader.hpp"
#include "model/storage_schema_json.hpp"
#include "model/workspace_data_json.hpp"

namespace tessel {
namespace {

using json = nlohmann::json;

const char* kClient =
    R"({"id":"c1","name":"Ana \"A\" \u00d1","contactPerson":"","phone":"","email":"","address":"","cifNif":"",)"
    R"("notes":"l\u00ednea\n2","createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-01T00:00:00.000Z"})";

// Both parts are pasted in as raw text, so a caller can pass something that is not valid JSON or a
// version no integer type would hold. `save_call("{")`, for instance, ends in `{}}}`, which leaves
// the outermost brace open.
std::string save_call(const std::string& data, const std::string& version = "1") {
  return R"({"cmd":"workspace_save_schema","args":{"schema":{"schemaVersion":)" + version + R"(,"data":)" + data +
         "}}}";
}

// The records the ordinary way: the generic call reader, then the records reader.
WorkspaceData ordinary(const std::string& text) {
  auto call = read_command_call(text);
  // EXPECT is used because ASSERT can only return from a void function. The failure is recorded
  // and the helper goes on.
  EXPECT_TRUE(call.ok()) << call.error();
  auto data = read_workspace_data(call.value().args["schema"]["data"]);
  EXPECT_TRUE(data.ok()) << data.error();
  // After a failed reading the empty workspace merely gives the helper something to return; the
  // EXPECT above has already failed the test.
  return data.ok() ? data.value() : WorkspaceData{};
}

TEST(SaveCallReader, ReadsThePlainCallAsTheOrdinaryReaderDoes) {
  // The lists gather values that are easy to misread: a negative order, the largest i64, an
  // integer and an exponent for floating point fields, and nulls for optional ones. Many keys are
  // left out, so the defaults of both readers must agree as well.
  const std::string data =
      std::string(R"({"clients":[)") + kClient +
      R"(],"projects":[{"id":"p1","clientId":"c1","displayOrder":-3,"name":"P","priority":null,"assignedTo":"m1",)"
      R"("status":"paused"}],"tasks":[{"id":"t1","projectId":"p1","order":9223372036854775807,"durationDays":0}],)"
      R"("members":[{"id":"m1","name":"M","isActive":false}],"budgets":[{"projectId":"p1","taxRate":21,"discount":0.5,)"
      R"("validUntil":null}],"budgetLines":[{"id":"l1","projectId":"p1","order":1,"concept":"C","quantity":1e3,)"
      R"("unitPrice":19.99,"subtotal":-0.0}]})";
  // 4294967295 is the largest u32, the last version accepted; the refusal cases below try
  // 4294967296.
  const std::string text = save_call(data, "4294967295");
  auto fast = read_save_call(text);
  ASSERT_TRUE(fast.has_value());
  EXPECT_EQ(fast->schemaVersion, 4294967295u);
  EXPECT_EQ(fast->data, ordinary(text));
  EXPECT_EQ(fast->data.clients.at(0).name, "Ana \"A\" \xC3\x91");

  auto empty = read_save_call(save_call("{}"));
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->data, WorkspaceData{});
}

// A call whose value follows from its records alone is marked complete: every list there and
// every field of every record. One that leaves anything to the records' defaults is still
// read, but not marked.
TEST(SaveCallReader, MarksACallThatHeldEveryListAndField) {
  // Each list gets one nearly empty record, and the ordinary reader supplies the defaults for the
  // rest.
  const WorkspaceData records = ordinary(save_call(
      R"({"clients":[{"id":"c1"}],"projects":[{"id":"p1"}],"tasks":[{"id":"t1"}],"members":[{"id":"m1"}],)"
      R"("budgets":[{"projectId":"p1"}],"budgetLines":[{"id":"l1"}]})"));
  // The writer emits every key, defaults included, so this value is a complete call from which
  // single parts can be removed.
  const json whole = workspace_data_to_json(records);
  // Removes one field from the first record of a list or, when key is null, the whole list. It
  // works on a copy, so each case starts again from the full value.
  auto without = [&](const char* list, const char* key) {
    json data = whole;
    if (key)
      data[list][0].erase(key);
    else
      data.erase(list);
    return save_call(data.dump());
  };
  // Empty lists count as complete because no record in them lacks a field, while `{}` does not,
  // since the lists themselves are absent. Leaving out assignedTo, which was null anyway, changes
  // no record but still clears the mark.
  const std::vector<std::tuple<const char*, std::string, bool>> cases = {
      {"every list and field", save_call(whole.dump()), true},
      {"empty lists", save_call(R"({"clients":[],"projects":[],"tasks":[],"members":[],"budgets":[],"budgetLines":[]})"),
       true},
      {"a client without notes", without("clients", "notes"), false},
      {"a project without assignedTo", without("projects", "assignedTo"), false},
      {"a budget line without its subtotal", without("budgetLines", "subtotal"), false},
      {"no members", without("members", nullptr), false},
      {"no data lists", save_call("{}"), false},
  };
  for (const auto& [name, text, complete] : cases) {
    auto fast = read_save_call(text);
    ASSERT_TRUE(fast.has_value()) << name;
    EXPECT_EQ(fast->complete, complete) << name;
    // The mark says nothing about correctness: the records must equal the ordinary ones in both
    // cases.
    EXPECT_EQ(fast->data, ordinary(text)) << name;
  }
}

// Having no reading does not mean that the call is bad. An unknown key, a record in array form or
// data as an array is accepted by the workspace reader, while a fraction for an integer is refused
// there too. This reader makes no such distinction and gives no message.
TEST(SaveCallReader, LeavesEveryOtherCallToTheOrdinaryReader) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"another command", R"({"cmd":"workspace_get_snapshot","args":{}})"},
      {"a repeated cmd",
       R"({"cmd":"workspace_save_schema","cmd":"workspace_save_schema","args":{"schema":{"schemaVersion":1,"data":{}}}})"},
      {"a repeated list", save_call(R"({"clients":[],"clients":[]})")},
      {"a repeated record key", save_call(R"({"members":[{"id":"a","id":"b"}]})")},
      {"a key no field has", save_call(R"({"members":[{"id":"a","extra":1}]})")},
      {"an unknown list", save_call(R"({"clientes":[]})")},
      {"a record as an array", save_call(R"({"members":[["a"]]})")},
      {"a fraction for an integer", save_call(R"({"tasks":[{"order":2.5}]})")},
      {"an integer beyond i64", save_call(R"({"tasks":[{"order":9223372036854775808}]})")},
      {"null for a text", save_call(R"({"clients":[{"notes":null}]})")},
      // Read as is, a page's text would differ from the one the file keeps.
      {"a lone surrogate in a text", save_call(R"({"clients":[{"notes":"a\ud800b"}]})")},
      {"a number for a boolean", save_call(R"({"members":[{"isActive":1}]})")},
      {"data as an array", save_call("[[],[],[],[],[],[]]")},
      {"a version beyond u32", save_call("{}", "4294967296")},
      {"a negative version", save_call("{}", "-1")},
      {"schema in array form", R"({"cmd":"workspace_save_schema","args":{"schema":[1,{}]}})"},
      {"another argument", R"({"cmd":"workspace_save_schema","args":{"schema":{"schemaVersion":1,"data":{}},"x":1}})"},
      {"no data", R"({"cmd":"workspace_save_schema","args":{"schema":{"schemaVersion":1}}})"},
      {"not JSON", save_call("{")},
      {"text after the call", save_call("{}") + "x"},
      {"too deep", save_call(R"({"clients":[)" + std::string(300, '[') + std::string(300, ']') + "]}")},
  };
  // EXPECT lets the loop go on, so one wrongly accepted call does not hide the others.
  for (const auto& [name, text] : cases) EXPECT_FALSE(read_save_call(text).has_value()) << name;
}

}  // namespace
}  // namespace tessel
