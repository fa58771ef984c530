/*
 * Builds a JSON tree from the parser's events instead of letting the library build it, because an
 * ordinary parse keeps no trace of repeated keys. Each event places its value in the innermost
 * open container, while a path of escaped tokens follows along to name any key seen twice. A
 * failed parse discards the partly built tree.
 */
#include "lib/json_document.hpp"

#include <vector>

namespace tessel {

namespace {

using nlohmann::json;

class DocumentBuilder : public nlohmann::json_sax<json> {
 public:
  explicit DocumentBuilder(JsonDocument& doc) : doc_(doc) {}

  bool null() override { return put(json(nullptr)); }
  bool boolean(bool v) override { return put(json(v)); }
  bool number_integer(number_integer_t v) override { return put(json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return put(json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return put(json(v)); }
  bool string(string_t& v) override { return put(json(v)); }
  bool binary(binary_t& v) override { return put(json::binary(v)); }

  bool start_object(std::size_t) override {
    json* slot = place(json::object());
    stack_.push_back(slot);
    return true;
  }
  bool key(string_t& k) override {
    // On the second "casa" in {"environments":{"casa":1,"casa":2}} path_ holds "environments", so
    // "/environments/casa" is recorded. The value becomes 2 once it is placed.
    if (stack_.back()->contains(k)) {
      std::string pointer;
      for (const auto& token : path_) pointer += "/" + token;
      doc_.repeated_keys.insert(pointer + "/" + escape(k));
    }
    // Kept only until the value event that follows; a nested object may overwrite it, since its
    // own slot is already placed by then.
    pending_key_ = k;
    return true;
  }
  bool end_object() override { return pop(); }
  bool start_array(std::size_t) override {
    json* slot = place(json::array());
    stack_.push_back(slot);
    return true;
  }
  bool end_array() override { return pop(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  // One pass over the characters, so the "~" written for a slash is not escaped again: "a/b~c"
  // gives "a~1b~0c".
  static std::string escape(const std::string& token) {
    std::string out;
    for (char c : token) {
      if (c == '~') out += "~0";
      else if (c == '/') out += "~1";
      else out.push_back(c);
    }
    return out;
  }

  // Every value except the root leaves its token on path_, which put or pop must take off again.
  json* place(json value) {
    if (stack_.empty()) {
      doc_.value = std::move(value);
      return &doc_.value;
    }
    json* parent = stack_.back();
    if (parent->is_object()) {
      path_.push_back(escape(pending_key_));
      json& slot = (*parent)[pending_key_];
      slot = std::move(value);
      return &slot;
    }
    path_.push_back(std::to_string(parent->size()));
    parent->push_back(std::move(value));
    return &parent->back();
  }

  bool put(json value) {
    place(std::move(value));
    if (!stack_.empty()) path_.pop_back();
    return true;
  }

  bool pop() {
    stack_.pop_back();
    // An empty stack here means the root has closed, and the root never had a token.
    if (!stack_.empty()) path_.pop_back();
    return true;
  }

  JsonDocument& doc_;
  // These pointers stay valid because a container gains no new element while a child of it is
  // still open.
  std::vector<json*> stack_;
  std::vector<std::string> path_;
  std::string pending_key_;
};

}  // namespace

std::optional<JsonDocument> parse_json_document(std::string_view text) {
  // The JSON library would step over a byte-order mark; the core's files never carry one.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
    return std::nullopt;
  }
  JsonDocument doc;
  DocumentBuilder builder(doc);
  bool ok = false;
  try {
    ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) return std::nullopt;
  return doc;
}

std::string json_string(std::string_view text) {
  // Invalid UTF-8 is written as the replacement character; the default handler would throw.
  return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace tessel
