#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/json_read_error.hpp"
#include "base/result.hpp"

namespace tessel {

// One JSON text read whole, remembering which object keys occurred more than once
// (the value then is the last one), so that strict readers can refuse them and tolerant
// readers can take the last value.
struct JsonDocument {
  nlohmann::json value;
  std::set<std::string> repeated_keys;  // JSON pointers, e.g. "/environments/casa"
};

// What a reader of outside JSON accepts at most. Every reader of a file or a call sets both:
// nesting beyond `max_depth` and texts longer than `max_bytes` are refused before anything
// is built from them.
struct JsonLimits {
  std::size_t max_bytes = 0;  // 0: no limit of its own (the caller has bounded the text)
  std::size_t max_depth = kMaxJsonDepth;
};

// Exactly one JSON value, with only space, tab, line feed and carriage return around it.
// A byte-order mark, trailing text, malformed JSON or a text beyond the limits fail, with
// the reason ("... at line {} column {}" where the text was being read).
Expected<JsonDocument> read_json_document(std::string_view text, JsonLimits limits = {});
// The same without the reason.
std::optional<JsonDocument> parse_json_document(std::string_view text, JsonLimits limits = {});

// The object key path of a repeated key as the user reads it: "/args/dbPath" -> "args.dbPath".
std::string repeated_key_name(const std::string& pointer);

// Counts the nesting of a JSON event stream for handlers that read the events themselves.
class JsonDepth {
 public:
  explicit JsonDepth(std::size_t limit = kMaxJsonDepth) : limit_(limit) {}
  // False when opening one more object or array goes beyond the limit.
  bool open() { return ++depth_ <= limit_; }
  void close() {
    if (depth_ > 0) --depth_;
  }
  std::size_t depth() const { return depth_; }

 private:
  std::size_t limit_;
  std::size_t depth_ = 0;
};

// Writes a JSON string the way the core's files hold text: quotes, backslash and control
// characters escaped, everything else as it is.
std::string json_string(std::string_view text);

}  // namespace tessel
