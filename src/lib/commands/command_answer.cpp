#include "lib/commands/command_answer.hpp"

#include <string_view>

#include "base/json_text.hpp"

namespace tessel {

std::string answer_envelope_text(const CommandAnswer& answer) {
  if (!answer.ok) return "{\"ok\":false,\"error\":" + json_text_string(answer.error) + "}";
  constexpr std::string_view head = "{\"ok\":true,\"value\":";
  std::string out;
  if (!answer.text.empty()) {
    // Snapshots run to megabytes: one allocation, one copy.
    out.reserve(head.size() + answer.text.size() + 1);
    out += head;
    out += answer.text;
  } else {
    out = head;
    // A text that is not valid UTF-8 must not turn into an exception on the way out.
    out += answer.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  out += '}';
  return out;
}

}  // namespace tessel
