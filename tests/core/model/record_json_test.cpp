// The strict record readers and writers: one table of cases per record kind, each case a
// JSON input and either the record it reads as or the exact message that refuses it.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "model/record_json.hpp"

namespace tessel {
namespace {

using json = nlohmann::json;

// Checks that parsed JSON becomes a typed record or is refused with an exact message, and that
// written records have a fixed text and read back equal. A case pairs an input with a variant, and
// the alternative it holds decides which branch the shared runner takes after parsing the text and
// handing the value to the reader it was given. The test of each record kind builds its expected
// records first, then passes a table and a reader to that runner. The closing tests call the list
// readers and the writers directly, without a table.
template <class R>
struct Case {
  const char* name;
  const char* input;
  std::variant<R, std::string> expected;  // the record, or the refusal's message
};

// R has to be named at the call, as in `run_cases<Client>(...)`, because a braced table gives the
// compiler nothing to deduce it from; Read is deduced from the lambda. Whatever the reader returns
// must offer ok(), error() and value().
template <class R, class Read>
void run_cases(const std::vector<Case<R>>& cases, Read read) {
  for (const auto& c : cases) {
    // The trace lasts until the end of this pass, so a failure below is reported with the case's
    // name; the line number alone is the same for every case.
    SCOPED_TRACE(c.name);
    // Malformed text would throw here, before the reader runs, so an input must be well-formed
    // JSON even when the record in it is to be refused.
    auto result = read(json::parse(c.input));
    if (const auto* message = std::get_if<std::string>(&c.expected)) {
      // A failed ASSERT returns from run_cases at once: error() is not asked of a result that
      // succeeded, and the remaining cases of the table do not run.
      ASSERT_FALSE(result.ok()) << "read although it should be refused";
      EXPECT_EQ(result.error(), *message);
    } else {
      // The streamed error() is evaluated only when the assertion fails, which is when there is an
      // error to print.
      ASSERT_TRUE(result.ok()) << result.error();
      // A mismatch found this way is reported without the field values, so the case name in the
      // trace is what leads to the input.
      EXPECT_TRUE(result.value() == std::get<R>(c.expected));
    }
  }
}

// The values are given by position, so their order must follow the fields of Client. All ten are
// text: two swapped values would still compile and show up only as a failed comparison.
Client full_client() {
  return {"c1",
          "Ana",
          "Luis",
          "600",
          "a@x.es",
          "Calle 1",
          "B123",
          "n",
          "2024-01-01T00:00:00.000Z",
          "2024-01-02T00:00:00.000Z"};
}

// The reader walks an object in the ascending key order of the parsed value, not in the order of
// the text. With `{"phone":1,"address":true}` it meets `address` first and reports the boolean,
// although `phone` was written first. Skipped keys are not type-checked either, so `"ID":1` does
// no harm.
TEST(RecordJson, ClientCases) {
  // Expected by two cases, the object with an extra key and the array `["c1","Ana"]`, which shows
  // that both forms lead to the same record and leave the other eight texts empty.
  Client two;
  two.id = "c1";
  two.name = "Ana";
  run_cases<Client>(
      {
          {"empty object gives ten empty texts", "{}", Client{}},
          {"every key", R"({"id":"c1","name":"Ana","contactPerson":"Luis","phone":"600","email":"a@x.es",
             "address":"Calle 1","cifNif":"B123","notes":"n","createdAt":"2024-01-01T00:00:00.000Z",
             "updatedAt":"2024-01-02T00:00:00.000Z"})",
           full_client()},
          {"unknown keys are skipped whatever they hold", R"({"id":"c1","name":"Ana","extra":[1,{"a":null}]})", two},
          {"empty text stays empty", R"({"name":""})", Client{}},
          {"array of two reads id and name", R"(["c1","Ana"])", two},
          {"array of eleven is too long", R"(["a","b","c","d","e","f","g","h","i","j","k"])",
           "invalid length 11, expected fewer elements in array"},
          {"notes null", R"({"notes":null})", "invalid type: null, expected a string"},
          {"name a number", R"({"name":5})", "invalid type: integer `5`, expected a string"},
          {"name a float", R"({"name":2.5})", "invalid type: floating point `2.5`, expected a string"},
          {"email an object", R"({"email":{}})", "invalid type: map, expected a string"},
          {"phone an array", R"({"phone":[]})", "invalid type: sequence, expected a string"},
          {"of two faulty values the lower key is reported", R"({"phone":1,"address":true})",
           "invalid type: boolean `true`, expected a string"},
          {"a faulty element of the array form", R"(["c1",false])", "invalid type: boolean `false`, expected a string"},
          {"a string is no record", R"("x")", R"(invalid type: string "x", expected struct Client)"},
          {"null is no record", "null", "invalid type: null, expected struct Client"},
          {"a key differing in case is skipped", R"({"Name":"Ana","ID":1})", Client{}},
      },
      [](const json& v) { return client_from_json(v); });
}

// The limits of displayOrder fail in two different ways. 9223372036854775808 still fits an
// unsigned 64-bit integer, so the parser keeps it as an integer and the reader calls it an invalid
// value. -9223372036854775809 fits no integer type, the parser turns it into a floating point
// number, and the reader sees the wrong type, printed rounded as -9223372036854775808.0.
TEST(RecordJson, ProjectCases) {
  // Priority can be absent or present but empty, and the two must stay apart: null reads as the
  // default record, while `""` reads as this one.
  Project empty_priority;
  empty_priority.priority = "";
  // Every field gets a value of its own, so an array element read into the wrong field cannot go
  // unnoticed.
  Project full;
  full.id = "p1";
  full.clientId = "c1";
  full.displayOrder = 3;
  full.name = "Barco";
  full.scaleModel = "1:50";
  full.dimensions = "40cm";
  full.materials = "madera";
  full.colorHex = "#ff0000";
  full.startDateISO = "2024-01-01";
  full.deliveryDateISO = "2024-02-01";
  full.notes = "n";
  full.priority = "urgent";
  full.status = "paused";
  full.assignedTo = "m1";
  full.createdAt = "t1";
  full.updatedAt = "t2";
  Project negative;
  // The smallest i64 is reached by subtraction because 9223372036854775808, without its sign, is
  // too large for a long long literal.
  negative.displayOrder = -9223372036854775807LL - 1;
  Project largest;
  largest.displayOrder = 9223372036854775807LL;
  // A null is accepted only where a field may be absent: priority and assignedTo take it, while
  // status and displayOrder refuse it. An integer field looks at how the number is written, not at
  // its value, so 2.0 and 1e3 are refused even though both are whole.
  run_cases<Project>(
      {
          {"empty object gives the defaults", "{}", Project{}},
          {"priority empty text stays present", R"({"priority":""})", empty_priority},
          {"priority and assignedTo null are none", R"({"priority":null,"assignedTo":null})", Project{}},
          {"the sixteen values of the array form",
           R"(["p1","c1",3,"Barco","1:50","40cm","madera","#ff0000","2024-01-01","2024-02-01","n","urgent","paused","m1","t1","t2"])",
           full},
          {"seventeen values",
           R"(["p1","c1",3,"Barco","1:50","40cm","madera","#ff0000","2024-01-01","2024-02-01","n","urgent","paused","m1","t1","t2",null])",
           "invalid length 17, expected fewer elements in array"},
          {"smallest i64", R"({"displayOrder":-9223372036854775808})", negative},
          {"largest i64", R"({"displayOrder":9223372036854775807})", largest},
          {"above i64 is out of range", R"({"displayOrder":9223372036854775808})",
           "invalid value: integer `9223372036854775808`, expected i64"},
          {"below i64 is a type mismatch", R"({"displayOrder":-9223372036854775809})",
           "invalid type: floating point `-9223372036854775808.0`, expected i64"},
          {"whole float", R"({"displayOrder":2.0})", "invalid type: floating point `2.0`, expected i64"},
          {"exponent", R"({"displayOrder":1e3})", "invalid type: floating point `1000.0`, expected i64"},
          {"integer as text", R"({"displayOrder":"2"})", R"(invalid type: string "2", expected i64)"},
          {"integer null", R"({"displayOrder":null})", "invalid type: null, expected i64"},
          {"assignedTo a number", R"({"assignedTo":5})", "invalid type: integer `5`, expected a string"},
          {"status null is refused", R"({"status":null})", "invalid type: null, expected a string"},
          {"a number is no record", "7", "invalid type: integer `7`, expected struct Project"},
      },
      [](const json& v) { return project_from_json(v); });
}

TEST(RecordJson, TaskCases) {
  Task negative;
  negative.order = -3;
  // The array form fills fields from the front: `["t1","p1",2]` sets id, projectId and order, and
  // the other nine fields keep their defaults.
  Task short_array;
  short_array.id = "t1";
  short_array.projectId = "p1";
  short_array.order = 2;
  // The array may be shorter than the record but not longer. A task has twelve fields, so the
  // thirteenth value is refused by length although the twelve before it are acceptable.
  run_cases<Task>(
      {
          {"empty object gives the defaults", "{}", Task{}},
          {"negative order is kept", R"({"order":-3})", negative},
          {"short array takes defaults for the rest", R"(["t1","p1",2])", short_array},
          {"a key with a capital letter is skipped", R"({"Title":"x"})", Task{}},
          {"order 2.5", R"({"order":2.5})", "invalid type: floating point `2.5`, expected i64"},
          {"order 2.0", R"({"order":2.0})", "invalid type: floating point `2.0`, expected i64"},
          {"order as text", R"({"order":"2"})", R"(invalid type: string "2", expected i64)"},
          {"durationDays boolean", R"({"durationDays":true})", "invalid type: boolean `true`, expected i64"},
          {"notes null", R"({"notes":null})", "invalid type: null, expected a string"},
          {"thirteen values", R"(["","",0,"","","",0,"","","","","",""])",
           "invalid length 13, expected fewer elements in array"},
          {"boolean is no record", "true", "invalid type: boolean `true`, expected struct Task"},
      },
      [](const json& v) { return task_from_json(v); });
}

TEST(RecordJson, MemberCases) {
  // A member is active by default, so only false can prove that the key was really read.
  Member inactive;
  inactive.isActive = false;
  Member array_form;
  array_form.id = "m1";
  array_form.name = "Eva";
  array_form.lastName = "Sanz";
  array_form.birthDateISO = "1990-05-01";
  array_form.mobile = "6";
  array_form.email = "e";
  array_form.role = "r";
  array_form.colorHex = "#3b82f6";
  array_form.isActive = false;
  array_form.createdAt = "t1";
  array_form.updatedAt = "t2";
  // Booleans are not converted from numbers: 1 is refused rather than taken as true. The array
  // form puts isActive ninth, after colorHex, and a twelfth value is one too many.
  run_cases<Member>(
      {
          {"empty object is an active member", "{}", Member{}},
          {"isActive false", R"({"isActive":false})", inactive},
          {"the eleven values of the array form",
           R"(["m1","Eva","Sanz","1990-05-01","6","e","r","#3b82f6",false,"t1","t2"])", array_form},
          {"isActive null", R"({"isActive":null})", "invalid type: null, expected a boolean"},
          {"isActive 1", R"({"isActive":1})", "invalid type: integer `1`, expected a boolean"},
          {"colorHex null is refused in the core", R"({"colorHex":null})", "invalid type: null, expected a string"},
          {"twelve values", R"(["","","","","","","","",true,"","",""])",
           "invalid length 12, expected fewer elements in array"},
      },
      [](const json& v) { return member_from_json(v); });
}

TEST(RecordJson, BudgetCases) {
  // The rate is 19 because the default is 21; with 21 the case would pass even if the key were
  // ignored.
  Budget integer_rate;
  integer_rate.taxRate = 19.0;
  // As with a project's priority, an empty date is a present value and differs from null, which
  // reads as no date at all.
  Budget empty_date;
  empty_date.validUntil = "";
  // Serves an object and an array case. The array gives seven of the eight fields, with 21 and
  // null equal to the defaults, so both inputs must end in this same record.
  Budget odd_status;
  odd_status.projectId = "p1";
  odd_status.budgetStatus = "whatever";
  odd_status.discount = 12.5;
  // Floating point fields accept an integer, unlike the reverse: `"taxRate":19` becomes 19.0. Text
  // is still refused, even when it holds digits. A budget has no id of its own, so an `id` key is
  // treated like any unknown key.
  run_cases<Budget>(
      {
          {"empty object gives the defaults", "{}", Budget{}},
          {"integer tax rate reads as floating point", R"({"taxRate":19})", integer_rate},
          {"validUntil null is no date", R"({"validUntil":null})", Budget{}},
          {"validUntil empty stays empty", R"({"validUntil":""})", empty_date},
          {"an id key is dropped, any status kept",
           R"({"id":"b1","projectId":"p1","budgetStatus":"whatever","discount":12.5})", odd_status},
          {"taxRate as text", R"({"taxRate":"21"})", R"(invalid type: string "21", expected f64)"},
          {"discount null", R"({"discount":null})", "invalid type: null, expected f64"},
          {"validUntil a number", R"({"validUntil":20240101})", "invalid type: integer `20240101`, expected a string"},
          {"nine values", R"(["p1","draft",21,0,null,"","","",""])",
           "invalid length 9, expected fewer elements in array"},
          {"array of seven is fine", R"(["p1","whatever",21,12.5,null,"",""])", odd_status},
      },
      [](const json& v) { return budget_from_json(v); });
}

TEST(RecordJson, BudgetLineCases) {
  // Here 3 times 2.5 would be 7.5, so a reader that worked out the subtotal itself could not
  // produce this record.
  BudgetLine kept;
  kept.order = -2;
  kept.quantity = 3;
  kept.unitPrice = 2.5;
  kept.subtotal = 99.99;  // not quantity times price: kept as given
  // The last case builds its record with a lambda called on the spot, which keeps a record used
  // once beside its input.
  run_cases<BudgetLine>(
      {
          {"empty object gives the defaults", "{}", BudgetLine{}},
          {"values are kept as given", R"({"order":-2,"quantity":3,"unitPrice":2.5,"subtotal":99.99})", kept},
          {"order 2.5", R"({"order":2.5})", "invalid type: floating point `2.5`, expected i64"},
          {"order 2.0", R"({"order":2.0})", "invalid type: floating point `2.0`, expected i64"},
          {"quantity as text", R"({"quantity":"2"})", R"(invalid type: string "2", expected f64)"},
          {"concept null", R"({"concept":null})", "invalid type: null, expected a string"},
          {"eleven values", R"(["","",0,"",1,0,0,"","","",""])", "invalid length 11, expected fewer elements in array"},
          {"concept and notes by key", R"({"concept":"Madera","notes":"x"})",
           [] {
             BudgetLine l;
             // `concept` is a keyword since C++20, so the field has a trailing underscore while
             // the JSON key stays `concept`.
             l.concept_ = "Madera";
             l.notes = "x";
             return l;
           }()},
      },
      [](const json& v) { return budget_line_from_json(v); });
}

TEST(RecordJson, ListReaders) {
  // Null is not taken as an empty list, and neither is an object; only an array will do.
  EXPECT_EQ(client_list_from_array(json::parse("null")).error(), "invalid type: null, expected a sequence");
  EXPECT_EQ(task_list_from_array(json::parse("{}")).error(), "invalid type: map, expected a sequence");
  // One faulty element refuses the whole list. The first element reads as a default project, the
  // second is text, and the message is the element's own, with no index in it.
  EXPECT_EQ(project_list_from_array(json::parse(R"([{}, "p"])")).error(),
            R"(invalid type: string "p", expected struct Project)");
  EXPECT_EQ(budget_line_list_from_array(json::parse(R"([{}, {"order": 1.5}])")).error(),
            "invalid type: floating point `1.5`, expected i64");
  // Each element chooses its form for itself, so an object and an array may stand in the same
  // list.
  auto mixed = member_list_from_array(json::parse(R"([{"name":"B"}, ["m2","A"]])"));
  ASSERT_TRUE(mixed.ok()) << mixed.error();
  // The size must be settled before the elements are indexed, or a short list would be read past
  // its end.
  ASSERT_EQ(mixed.value().size(), 2u);
  EXPECT_EQ(mixed.value()[0].name, "B");  // the array's order is kept
  EXPECT_EQ(mixed.value()[1].id, "m2");
  EXPECT_TRUE(budget_list_from_array(json::array()).value().empty());
}

// The expected texts pin both the key order and the defaults. Fields at their default are written
// too, so an untouched record still shows its full set of keys.
TEST(RecordJson, WritersEmitEveryKeyInAscendingOrder) {
  EXPECT_EQ(
      client_to_json(Client{}).dump(),
      R"({"address":"","cifNif":"","contactPerson":"","createdAt":"","email":"","id":"","name":"","notes":"","phone":"","updatedAt":""})");
  Project p;
  // Makes the two optional fields differ in one output: priority is written as `""`, while
  // assignedTo, left unset, is written as null.
  p.priority = "";
  p.displayOrder = -4;
  EXPECT_EQ(
      project_to_json(p).dump(),
      R"({"assignedTo":null,"clientId":"","colorHex":"","createdAt":"","deliveryDateISO":"","dimensions":"","displayOrder":-4,"id":"","materials":"","name":"","notes":"","priority":"","scaleModel":"","startDateISO":"","status":"pending","updatedAt":""})");
  EXPECT_EQ(
      task_to_json(Task{}).dump(),
      R"({"createdAt":"","durationDays":0,"endDateISO":"","id":"","memberId":"","notes":"","order":0,"projectId":"","startDateISO":"","status":"pendiente","title":"","updatedAt":""})");
  EXPECT_EQ(
      member_to_json(Member{}).dump(),
      R"({"birthDateISO":"","colorHex":"","createdAt":"","email":"","id":"","isActive":true,"lastName":"","mobile":"","name":"","role":"","updatedAt":""})");
  // Floating point fields keep a decimal part even when whole, as in 21.0 and 0.0, whereas an
  // integer such as a task's order is written as plain 0.
  EXPECT_EQ(
      budget_to_json(Budget{}).dump(),
      R"({"budgetStatus":"draft","createdAt":"","discount":0.0,"notes":"","projectId":"","taxRate":21.0,"updatedAt":"","validUntil":null})");
  EXPECT_EQ(
      budget_line_to_json(BudgetLine{}).dump(),
      R"({"concept":"","createdAt":"","id":"","notes":"","order":0,"projectId":"","quantity":1.0,"subtotal":0.0,"unitPrice":0.0,"updatedAt":""})");
}

TEST(RecordJson, WrittenRecordsReadBackEqual) {
  Client c = full_client();
  EXPECT_TRUE(client_from_json(client_to_json(c)).value() == c);
  // The writer is also called with a record it may move from. The result is compared with `c`,
  // which was left alone, because `moved_from` can no longer be relied on.
  Client moved_from = c;
  EXPECT_TRUE(client_from_json(client_to_json(std::move(moved_from))).value() == c);
  BudgetLine l;
  l.id = "l1";
  l.concept_ = "Pintura \"especial\" ñ";
  // 0.1 + 0.2 is not exactly 0.3 but 0.30000000000000004, so the number survives only if the text
  // carries enough digits.
  l.quantity = 0.1 + 0.2;
  // The largest i64 has no exact double, so a detour through floating point would change it.
  l.order = 9223372036854775807LL;
  // This goes through real text, not only a JSON value, so the escaping of quotes and the printing
  // of numbers are tested along with the fields.
  EXPECT_TRUE(budget_line_from_json(json::parse(budget_line_to_json(l).dump())).value() == l);
}

}  // namespace
}  // namespace tessel
