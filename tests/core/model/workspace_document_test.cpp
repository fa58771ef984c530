// The document written as text straight from the records: the same JSON value, key for key
// and in the same order, as the generic writer gives for the same records.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/json_text.hpp"
#include "model/storage_schema_json.hpp"
#include "model/workspace_data_json.hpp"
#include "model/workspace_document.hpp"

namespace tessel {
namespace {

using json = nlohmann::json;

WorkspaceData awkward_records() {
  WorkspaceData d;
  Client c;
  c.id = "c1";
  c.name = "Zoë \"la\" \\ Ñandú\n\t\x01 \xF0\x9F\x98\x80";
  c.notes = std::string("nul\0after", 9);
  c.createdAt = c.updatedAt = "2024-01-01T00:00:00.000Z";
  d.clients.push_back(c);
  Project p;
  p.id = "p1";
  p.clientId = "c1";
  p.displayOrder = -9223372036854775807LL - 1;
  p.priority = std::nullopt;
  p.assignedTo = "m1";
  d.projects.push_back(p);
  Task t;
  t.id = "t1";
  t.projectId = "p1";
  t.order = 9223372036854775807LL;
  d.tasks.push_back(t);
  Member m;
  m.id = "m1";
  m.isActive = false;
  d.members.push_back(m);
  Budget b;
  b.projectId = "p1";
  b.taxRate = 21.0;
  b.discount = 0.1;
  b.validUntil = std::nullopt;
  d.budgets.push_back(b);
  BudgetLine l;
  l.id = "l1";
  l.projectId = "p1";
  l.quantity = 1e300;
  l.unitPrice = -0.0;
  l.subtotal = 12345.678;
  d.budgetLines.push_back(l);
  return d;
}

TEST(WorkspaceDocumentText, IsTheGenericWritersTextForTheSameRecords) {
  const WorkspaceDocument document{7, awkward_records()};
  const std::string text = workspace_document_text(document);
  const json generic = storage_schema_to_json(StorageSchema{7, workspace_data_to_json(document.data)});
  EXPECT_EQ(json::parse(text), generic);
  // Byte for byte the text the document's own writer gives: `schemaVersion` first, then
  // `data` with its keys in the generic value's order.
  EXPECT_EQ(text, storage_schema_to_text(StorageSchema{7, workspace_data_to_json(document.data)}));
  // And read back, the records are the ones written.
  auto read = read_workspace_data(json::parse(text)["data"]);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), document.data);
}

TEST(WorkspaceDocumentText, EmptyDocumentListsAllSixKeys) {
  EXPECT_EQ(
      workspace_document_text(WorkspaceDocument{}),
      R"({"schemaVersion":1,"data":{"budgetLines":[],"budgets":[],"clients":[],"members":[],"projects":[],"tasks":[]}})");
}

TEST(JsonText, StringsAndNumbersAsTheGenericWriterWritesThem) {
  for (const std::string& s :
       {std::string("plain"), std::string("\"\\/\b\f\n\r\t\x1f"), std::string("ñ€😀"), std::string("")}) {
    EXPECT_EQ(json_text_string(s), json(s).dump()) << s;
  }
  // Texts are scanned several bytes at a time: a byte that needs a look is found wherever it
  // lies in a longer text, and the bytes just below and above each kind pass as they are.
  for (const std::string& odd : {std::string("\""), std::string("\\"), std::string("\x1f"), std::string(1, '\0'),
                                 std::string("\n"), std::string("\x7f"), std::string(" "), std::string("!"),
                                 std::string("#"), std::string("["), std::string("]"), std::string("é")}) {
    for (std::size_t at = 0; at <= 20; ++at) {
      const std::string s = std::string(at, 'a') + odd + std::string(20 - at, 'z');
      EXPECT_EQ(json_text_string(s), json(s).dump()) << at << " " << s;
    }
  }
  // A byte that is not UTF-8 becomes U+FFFD instead of failing the answer.
  EXPECT_EQ(json_text_string("a\xFF"
                             "b\xC3"),
            "\"a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\"");
  for (double v : {0.0, 21.0, 0.1, -2.5, 1e300, 5e-324, 123456789012345678.0}) {
    JsonText out;
    out.real(v);
    EXPECT_EQ(json::parse(out.take()).get<double>(), v);
  }
  // Whole numbers are written with ".0", zero below zero with its sign.
  for (int i = -99999; i <= 99999; i += 37) {
    JsonText out;
    out.real(i);
    EXPECT_EQ(out.take(), std::to_string(i) + ".0");
  }
  for (const auto& [v, text] : std::vector<std::pair<double, std::string>>{{-0.0, "-0.0"},
                                                                           {0.0, "0.0"},
                                                                           {99999.0, "99999.0"},
                                                                           {-99999.0, "-99999.0"},
                                                                           {1e5, "1e+05"},
                                                                           {99999.5, "99999.5"},
                                                                           {19.99, "19.99"},
                                                                           {-0.5, "-0.5"},
                                                                           {4294967296.0, "4294967296.0"}}) {
    JsonText out;
    out.real(v);
    EXPECT_EQ(out.take(), text) << v;
  }
  JsonText nan;
  nan.real(std::nan(""));
  EXPECT_EQ(nan.take(), "null");
}

}  // namespace
}  // namespace tessel
