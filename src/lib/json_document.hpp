#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tessel {

// One JSON text read whole, remembering which object keys occurred more than once
// (the value then is the last one), so that strict readers can refuse them and tolerant
// readers can take the last value.
struct JsonDocument {
  nlohmann::json value;
  std::set<std::string> repeated_keys;  // JSON pointers, e.g. "/environments/casa"
};

// Exactly one JSON value, with only space, tab, line feed and carriage return around it.
// A byte-order mark, trailing text or malformed JSON give nullopt.
std::optional<JsonDocument> parse_json_document(std::string_view text);

// Writes a JSON string the way the core's files hold text: quotes, backslash and control
// characters escaped, everything else as it is.
std::string json_string(std::string_view text);

}  // namespace tessel
