#include "lib/commands/command_answer.hpp"

#include <string_view>

#include "base/json_text.hpp"

namespace tessel {

namespace {

constexpr std::string_view head = "{\"ok\":true,\"value\":";

}  // namespace

std::string answer_envelope_text(CommandAnswer&& answer) {
  // Room for the envelope and a line end after it, as the driver and the bridge add one.
  if (answer.ok && !answer.text.empty() && answer.text.capacity() >= answer.text.size() + head.size() + 2) {
    std::string& text = answer.text;
    text.insert(0, head);
    text += '}';
    return std::move(text);
  }
  return answer_envelope_text(static_cast<const CommandAnswer&>(answer));
}

std::string answer_as_sent_envelope_text(const WorkspaceSnapshot& saved) {
  WorkspaceSnapshot without_document = saved;
  without_document.schema = nullptr;
  std::string out(head);
  out += snapshot_to_text(without_document);
  out += ",\"schemaAsSent\":true}";
  return out;
}

std::string answer_envelope_text(const CommandAnswer& answer) {
  if (!answer.ok) return "{\"ok\":false,\"error\":" + json_text_string(answer.error) + "}";
  std::string out;
  if (answer.text.empty() && answer.snapshot) {
    out = head;
    out += snapshot_to_text(*answer.snapshot);
  } else if (!answer.text.empty()) {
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
