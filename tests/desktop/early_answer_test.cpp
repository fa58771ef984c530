/*
 * Checks how an answer prepared ahead of time is matched to the page's first call. Each test
 * builds an EarlyAnswer for one command and its arguments, then brings in the answer through
 * arrive and the call through claim; the first two tests try both orders. The result of claim
 * tells whether the call was taken, and Heard records which callbacks ran and with what text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/bridge/early_answer.hpp"

namespace tessel {
namespace {

using nlohmann::json;

// What each routed call heard, in the order heard; a call that was not claimed hears nothing here.
struct Heard {
  std::vector<std::string> texts;
  // The callback keeps a pointer to this Heard, so the object must stay in place for as long as
  // the callback may run.
  EarlyAnswer::AnswerFn fn(std::string who) {
    return [this, who](CommandAnswer answer) { texts.push_back(who + ":" + answer.text); };
  }
};

TEST(EarlyAnswer, ThePagesFirstCallTakesTheAnswerWhetherItCameBeforeOrAfter) {
  for (const bool answer_first : {true, false}) {
    SCOPED_TRACE(answer_first ? "answer first" : "call first");
    EarlyAnswer early("workspace_bootstrap", json::object());
    Heard heard;
    if (answer_first) early.arrive(answer_json_text("boot"));
    auto first = heard.fn("first");
    EXPECT_TRUE(early.claim("workspace_bootstrap", json::object(), first));
    // With the answer already there, claim runs the callback before it returns; otherwise the
    // callback waits until arrive.
    EXPECT_EQ(heard.texts.size(), answer_first ? 1u : 0u);
    if (!answer_first) early.arrive(answer_json_text("boot"));
    EXPECT_EQ(heard.texts, std::vector<std::string>{"first:boot"});
    // A second bootstrap (the page loaded again) runs anew.
    auto again = heard.fn("again");
    EXPECT_FALSE(early.claim("workspace_bootstrap", json::object(), again));
    EXPECT_EQ(heard.texts.size(), 1u);
  }
}

TEST(EarlyAnswer, AnyOtherFirstCallLeavesTheAnswerUnheardForGood) {
  struct Case {
    const char* what;
    const char* name;
    json args;
  };
  const Case cases[] = {
      {"another command", "workspace_get_snapshot", json::object()},
      {"a save", "workspace_save_schema", nullptr},
      {"the bootstrap with arguments", "workspace_bootstrap", json{{"dbPath", "/elsewhere.tessel"}}},
  };
  for (const Case& c : cases) {
    for (const bool answer_first : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (answer_first ? ", answer first" : ", call first"));
      EarlyAnswer early("workspace_bootstrap", json::object());
      Heard heard;
      if (answer_first) early.arrive(answer_json_text("boot"));
      auto other = heard.fn("other");
      EXPECT_FALSE(early.claim(c.name, c.args, other));
      // Arriving after a call that did not match, the answer must reach nobody, not even the
      // callback that was refused.
      if (!answer_first) early.arrive(answer_json_text("boot"));
      auto later = heard.fn("later");
      // This call would have matched had it come first; the refused one before it has already used
      // up the only chance.
      EXPECT_FALSE(early.claim("workspace_bootstrap", json::object(), later));
      EXPECT_TRUE(heard.texts.empty());
    }
  }
}

TEST(EarlyAnswer, NoArgumentsAndAnEmptyObjectAreTheSameCall) {
  EarlyAnswer early("workspace_bootstrap", json::object());
  Heard heard;
  early.arrive(answer_json_text("boot"));
  auto first = heard.fn("first");
  EXPECT_TRUE(early.claim("workspace_bootstrap", nullptr, first));
  EXPECT_EQ(heard.texts, std::vector<std::string>{"first:boot"});
}

}  // namespace
}  // namespace tessel
