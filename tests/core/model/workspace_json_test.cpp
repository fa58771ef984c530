// The workspace document: the six record lists, the document read from a JSON value (the
// command bridge's argument) and from text (data files and backups), and its writers.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "model/storage_schema_json.hpp"
#include "model/workspace_data_json.hpp"

namespace tessel {
namespace {

using json = nlohmann::json;

// Tests two layers of reading and writing: the six typed record lists, and the outer document that
// holds a version and leaves its data as plain JSON. The outer document is read either from a
// parsed value or from text, and the text route adds a line and column to its messages. Tables
// name an input and its outcome, and the loops check success before touching the value or the
// message. Other tests write what was read and read it again, so readers and writers are held to
// each other.
TEST(WorkspaceDataJson, Cases) {
  struct Case {
    const char* name;
    const char* input;
    const char* error;  // nullptr: the input reads
  };
  // Which fault is reported depends on the form. As an object, `budgetLines` sorts before
  // `clients`, so the 2 is reported although it comes later in the text. As an array, the clients
  // come first, so `[[1],[2]]` reports the 1.
  const std::vector<Case> cases = {
      {"empty object", "{}", nullptr},
      {"empty array", "[]", nullptr},
      {"six lists in array form", "[[],[],[],[],[],[]]", nullptr},
      {"seven elements", "[[],[],[],[],[],[],[]]", "invalid length 7, expected fewer elements in array"},
      {"clients null", R"({"clients":null})", "invalid type: null, expected a sequence"},
      {"an unknown key is skipped", R"({"clientes":null})", nullptr},
      {"a list's key differs in case", R"({"Clients":null})", nullptr},
      {"null is no workspace", "null", "invalid type: null, expected struct WorkspaceData"},
      {"a number is no workspace", "3", "invalid type: integer `3`, expected struct WorkspaceData"},
      {"the lower key is read first", R"({"clients":[1],"budgetLines":[2]})",
       "invalid type: integer `2`, expected struct BudgetLine"},
      {"array form reads in list order", R"([[1],[2]])", "invalid type: integer `1`, expected struct Client"},
      {"an element error of a member", R"({"members":[{"isActive":"yes"}]})",
       R"(invalid type: string "yes", expected a boolean)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = read_workspace_data(json::parse(c.input));
    if (c.error) {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), c.error);
    } else {
      ASSERT_TRUE(result.ok()) << result.error();
      // Every input that reads here holds no records, so one comparison with an empty workspace
      // serves them all.
      EXPECT_TRUE(result.value() == WorkspaceData{});
    }
  }
}

TEST(WorkspaceDataJson, ReadsEveryListAndWritesItBack) {
  // The input mixes forms on purpose to show what is normalised: the task is an array of four
  // values, the tax rate is an integer, and most fields are missing.
  const json input = json::parse(R"({
    "clients": [{"id":"c1","name":"Ana"}],
    "projects": [{"id":"p1","clientId":"c1","priority":null}],
    "tasks": [["t1","p1",1,"Cortar"]],
    "members": [{"id":"m1","isActive":false}],
    "budgets": [{"projectId":"p1","taxRate":10}],
    "budgetLines": [{"id":"l1","projectId":"p1","concept":"Madera"}]
  })");
  auto data = read_workspace_data(input);
  ASSERT_TRUE(data.ok()) << data.error();
  // A reference into `data`, valid for as long as that result lives.
  const WorkspaceData& d = data.value();
  ASSERT_EQ(d.tasks.size(), 1u);
  EXPECT_EQ(d.tasks[0].title, "Cortar");
  EXPECT_EQ(d.budgets[0].taxRate, 10.0);
  EXPECT_FALSE(d.members[0].isActive);
  EXPECT_EQ(d.budgetLines[0].concept_, "Madera");

  const json written = workspace_data_to_json(d);
  // The keys are collected as the value yields them, so the comparison checks their order as well
  // as their names.
  std::vector<std::string> keys;
  for (const auto& [key, value] : written.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"budgetLines", "budgets", "clients", "members", "projects", "tasks"}));
  // The client came in with two keys and goes out with ten. The counts show that each record is
  // written in full, and that the task given as an array is now an object.
  EXPECT_EQ(written["clients"][0].size(), 10u);
  EXPECT_EQ(written["projects"][0].size(), 16u);
  EXPECT_EQ(written["tasks"][0].size(), 12u);
  EXPECT_EQ(written["members"][0].size(), 11u);
  EXPECT_EQ(written["budgets"][0].size(), 8u);
  EXPECT_EQ(written["budgetLines"][0].size(), 10u);
  EXPECT_TRUE(read_workspace_data(written).value() == d);
  // The writer may empty what it is given, so a copy is moved and `d` stays usable.
  WorkspaceData moved = d;
  EXPECT_EQ(workspace_data_to_json(std::move(moved)), written);
  // An empty list is written as `[]` and not left out, so the six keys are present even without a
  // record.
  EXPECT_EQ(workspace_data_to_json(WorkspaceData{}).dump(),
            R"({"budgetLines":[],"budgets":[],"clients":[],"members":[],"projects":[],"tasks":[]})");
}

TEST(StorageSchemaJson, FromValueCases) {
  struct Case {
    const char* name;
    const char* input;
    // A number in the table selects the version and a text selects the message, so one column
    // serves both outcomes.
    std::variant<std::uint32_t, std::string> expected;  // the version read, or the message
  };
  // Being present is what counts for `data`: null is accepted, a missing key is not. When both
  // fields are missing, schemaVersion is named. In array form the first element is checked before
  // the length, so `[-1]` is refused for its value and `[1]` for its length.
  const std::vector<Case> cases = {
      {"object", R"({"schemaVersion":1,"data":{}})", 1u},
      {"keys in any order, others skipped", R"({"data":{},"x":null,"schemaVersion":7})", 7u},
      {"version 0", R"({"schemaVersion":0,"data":{}})", 0u},
      {"largest version", R"({"schemaVersion":4294967295,"data":{}})", 4294967295u},
      {"data may be anything", R"({"schemaVersion":1,"data":null})", 1u},
      {"empty object names schemaVersion", "{}", "missing field `schemaVersion`"},
      {"without data", R"({"schemaVersion":1})", "missing field `data`"},
      {"without version", R"({"data":{}})", "missing field `schemaVersion`"},
      {"version -1", R"({"schemaVersion":-1,"data":{}})", "invalid value: integer `-1`, expected u32"},
      {"version above u32", R"({"schemaVersion":4294967296,"data":{}})",
       "invalid value: integer `4294967296`, expected u32"},
      {"version 1.0", R"({"schemaVersion":1.0,"data":{}})", "invalid type: floating point `1.0`, expected u32"},
      {"version as text", R"({"schemaVersion":"1","data":{}})", R"(invalid type: string "1", expected u32)"},
      {"version null", R"({"schemaVersion":null,"data":{}})", "invalid type: null, expected u32"},
      {"version a map", R"({"schemaVersion":{},"data":{}})", "invalid type: map, expected u32"},
      {"two-element array", R"([1,{}])", 1u},
      {"one-element array", "[1]", "invalid length 1, expected struct StorageSchema with 2 elements"},
      {"empty array", "[]", "invalid length 0, expected struct StorageSchema with 2 elements"},
      {"faulty first element before the length", R"([-1])", "invalid value: integer `-1`, expected u32"},
      {"three elements", R"([1,{},2])", "invalid length 3, expected fewer elements in array"},
      {"a string", R"("doc")", R"(invalid type: string "doc", expected struct StorageSchema)"},
      {"null", "null", "invalid type: null, expected struct StorageSchema"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = read_storage_schema(json::parse(c.input));
    if (const auto* message = std::get_if<std::string>(&c.expected)) {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), *message);
    } else {
      ASSERT_TRUE(result.ok()) << result.error();
      // Only the version is compared here; the test that follows looks at the data.
      EXPECT_EQ(result.value().schemaVersion, std::get<std::uint32_t>(c.expected));
    }
  }
}

TEST(StorageSchemaJson, DataIsKeptUnchangedAndMovedWhenAsked) {
  // The data holds a client key no field has and a list no workspace has. Both must survive,
  // because this layer does not interpret what is inside.
  const json input = json::parse(R"({"schemaVersion":1,"data":{"clients":[{"name":"A","zz":1}],"other":[1,2]}})");
  auto copy = read_storage_schema(input);
  ASSERT_TRUE(copy.ok());
  EXPECT_EQ(copy.value().data, input["data"]);
  // The moving call gets its own copy, so `input` remains intact for the comparison.
  json consumed = input;
  auto moved = read_storage_schema(std::move(consumed));
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(moved.value().data, input["data"]);
}

TEST(StorageSchemaJson, FromTextCases) {
  struct Case {
    const char* name;
    std::string input;
    // The leading `=` separates the two meanings, and no message in the table begins with it.
    std::string expected;  // the message, or the document read when it starts with '='
  };
  const std::string doc = R"(={"schemaVersion":1,"data":{}})";
  // The column is that of the last character read when the fault is noticed. In the text with
  // `data` repeated, the second key takes columns 30 to 35, and 35 is its closing quote. A
  // repeated key is refused only for the document's own two fields; among unknown keys and inside
  // the data it is allowed.
  const std::vector<Case> cases = {
      {"object", R"({"schemaVersion":1,"data":{}})", doc},
      {"blanks around the document", " \t\r\n{\"schemaVersion\":1,\"data\":{}} \n\t", doc},
      {"array form", R"([1,{}])", doc},
      {"data inside may repeat a key, the last wins",
       R"({"schemaVersion":2,"data":{"clients":[{"name":"A","name":"B"}],"clients":[{"name":"C","name":"D"}]}})",
       R"(={"schemaVersion":2,"data":{"clients":[{"name":"D"}]}})"},
      {"unknown keys may repeat", R"({"x":1,"x":{"y":[2]},"schemaVersion":1,"data":{}})", doc},
      {"data repeated", R"({"schemaVersion":1,"data":{},"data":{}})", "duplicate field `data` at line 1 column 35"},
      {"schemaVersion repeated", R"({"schemaVersion":1,"schemaVersion":1,"data":{}})",
       "duplicate field `schemaVersion` at line 1 column 34"},
      {"missing data", R"({"schemaVersion":1})", "missing field `data` at line 1 column 19"},
      {"missing both", "{\n}", "missing field `schemaVersion` at line 2 column 1"},
      {"negative version", "{\n  \"schemaVersion\": -1,\n  \"data\": {}\n}",
       "invalid value: integer `-1`, expected u32 at line 2 column 21"},
      {"version at the end of the text", "[4294967296",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 11"},
      {"version a map", R"({"schemaVersion":{}})", "invalid type: map, expected u32 at line 1 column 18"},
      {"the first faulty key in the text is reported", R"({"schemaVersion":"1","data":{}})",
       R"(invalid type: string "1", expected u32 at line 1 column 20)"},
      {"one-element array", "[1]",
       "invalid length 1, expected struct StorageSchema with 2 elements at line 1 column 3"},
      {"a number", "  5", "invalid type: integer `5`, expected struct StorageSchema at line 1 column 3"},
      {"a string", R"("x")", R"(invalid type: string "x", expected struct StorageSchema at line 1 column 3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = read_storage_schema_text(c.input);
    if (!c.expected.starts_with('=')) {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), c.expected);
    } else {
      ASSERT_TRUE(result.ok()) << result.error();
      // The document is compared through its written text, so blanks, key order and the array form
      // must all come out in the one standard layout.
      EXPECT_EQ(storage_schema_to_text(result.value()), c.expected.substr(1));
    }
  }
}

// Refusals include text after the document, a byte order mark at the start, a byte that is not
// UTF-8, and a number too large for a double: 1e400 takes columns 18 to 22, and column 22 is
// reported. Empty text has no character to point at and gives column 0.
TEST(StorageSchemaJson, TextThatIsNotADocumentIsRefusedWithAPosition) {
  // The parser's own wording is not fixed; what matters is the refusal and where it stopped.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", " at line 1 column 0"},
      {"{\"schemaVersion\":1,\"data\":{}} x", " at line 1 column 31"},
      {"{\"schemaVersion\":1,\"data\":{}}{}", " at line 1 column 30"},
      {"[1,{},2]", " at line 1 column 7"},
      {"{\"schemaVersion\":1,\n\"data\":{\"a\":tru}}", " at line 2 column 16"},
      {"\xEF\xBB\xBF{\"schemaVersion\":1,\"data\":{}}", " at line 1 column 1"},
      {"{\"schemaVersion\":1,\"data\":\"\xFF\"}", " at line 1 column 28"},
      {"{\"schemaVersion\":1e400,\"data\":{}}", " at line 1 column 22"},
  };
  for (const auto& [input, where] : cases) {
    SCOPED_TRACE(input);
    auto result = read_storage_schema_text(input);
    ASSERT_FALSE(result.ok());
    // Only the end of the message is compared, which is where the position stands.
    EXPECT_TRUE(result.error().ends_with(where)) << result.error();
    // The JSON library puts this marker in its own exception texts, and it must not reach the
    // message.
    EXPECT_EQ(result.error().find("json.exception"), std::string::npos) << result.error();
    EXPECT_EQ(result.error().find('\xFF'), std::string::npos) << "the message must stay valid text";
  }
}

TEST(StorageSchemaJson, WritersPutTheVersionFirst) {
  // The data keys are given out of order, so the result shows that they are sorted while the
  // version still precedes `data`, which would come first alphabetically.
  StorageSchema schema{3, json::parse(R"({"b":[1],"a":"ñ"})")};
  EXPECT_EQ(storage_schema_to_text(schema), R"({"schemaVersion":3,"data":{"a":"ñ","b":[1]}})");
  // JSON values compare without regard to the order of keys, so this checks content only; the text
  // comparison above is the one that checks order.
  EXPECT_EQ(storage_schema_to_json(schema), json::parse(R"({"schemaVersion":3,"data":{"a":"ñ","b":[1]}})"));
  EXPECT_TRUE(read_storage_schema_text(storage_schema_to_text(schema)).value() == schema);
  // A nullptr becomes JSON null, and the `data` key is written all the same, so the reader would
  // not find it missing.
  EXPECT_EQ(storage_schema_to_text(StorageSchema{1, nullptr}), R"({"schemaVersion":1,"data":null})");
}

}  // namespace
}  // namespace tessel
