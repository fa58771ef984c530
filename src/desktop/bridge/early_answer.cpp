/*
 * Joins the early result to the first routed call in either order: claim takes answer_ or parks
 * its callback in waiting_, which arrive then calls.
 */
#include "desktop/bridge/early_answer.hpp"

#include <utility>

namespace tessel {

bool EarlyAnswer::claim(std::string_view name, const nlohmann::json& args, AnswerFn& answer) {
  if (offered_) return false;
  offered_ = true;
  // No arguments and an empty object are the same call.
  const bool same_args = args == args_ || (args.is_null() && args_.empty()) || (args_.is_null() && args.empty());
  if (name != name_ || !same_args) {
    // Frees an answer already here; one arriving later finds offered_ set and is dropped.
    answer_.reset();
    return false;
  }
  if (answer_) {
    CommandAnswer out = std::move(*answer_);
    answer_.reset();
    answer(std::move(out));
  } else {
    waiting_ = std::move(answer);
  }
  return true;
}

void EarlyAnswer::arrive(CommandAnswer answer) {
  if (waiting_) {
    AnswerFn respond = std::move(waiting_);
    waiting_ = nullptr;
    respond(std::move(answer));
  } else if (!offered_) {
    answer_ = std::move(answer);
  }
}

}  // namespace tessel
