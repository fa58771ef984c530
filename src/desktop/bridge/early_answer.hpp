#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/commands/command_answer.hpp"

namespace tessel {

// The answer of one core call made by the program itself before the page could ask it (the
// bootstrap, begun at start so that the data file is read while the web view starts), kept for
// the page's first call of the core's commands if that call is the same one. Any other first
// call leaves it unused: its work is done, as if it had been asked, and nobody hears of it.
// Lives on the main thread.
class EarlyAnswer {
 public:
  using AnswerFn = std::function<void(CommandAnswer)>;

  EarlyAnswer(std::string name, nlohmann::json args) : name_(std::move(name)), args_(std::move(args)) {}

  // Offered every call of the core's commands in the order they are routed. True when the
  // call is the first and is the early call: `answer` is then called with the early answer, at
  // once when it is there and otherwise when it arrives. False leaves the call to be run.
  bool claim(std::string_view name, const nlohmann::json& args, AnswerFn& answer);
  // The early call's answer, as the worker gives it.
  void arrive(CommandAnswer answer);

 private:
  std::string name_;
  nlohmann::json args_;
  bool offered_ = false;  // a call of the core's commands has been routed
  std::optional<CommandAnswer> answer_;
  AnswerFn waiting_;
};

}  // namespace tessel
