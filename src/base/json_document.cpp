/*
 * Parses JSON text in one SAX pass into a value, noting the JSON Pointer of each object key that
 * repeats within its object. The parser pulls bytes through CountingIterator and sends events to
 * DocumentBuilder, which grows the tree in place. The builder keeps two stacks in step: the open
 * containers, and the path tokens leading to the innermost one. Text that is too long, nests too
 * deep or starts with a byte-order mark is refused, and syntax and depth refusals give a line and
 * column.
 */
#include "base/json_document.hpp"

#include <vector>

namespace tessel {

namespace {

using nlohmann::json;

// The line and column of a byte offset, as the readers' messages give them.
std::string at_position(std::string_view message, std::string_view text, std::size_t offset) {
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return with_position(message, line, offset - line_start);
}

class DocumentBuilder : public nlohmann::json_sax<json> {
 public:
  DocumentBuilder(JsonDocument& doc, std::size_t max_depth) : doc_(doc), depth_(max_depth) {}

  bool null() override { return put(json(nullptr)); }
  bool boolean(bool v) override { return put(json(v)); }
  bool number_integer(number_integer_t v) override { return put(json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return put(json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return put(json(v)); }
  bool string(string_t& v) override { return put(json(std::move(v))); }
  bool binary(binary_t& v) override { return put(json::binary(std::move(v))); }

  bool start_object(std::size_t) override { return open(json::value_t::object); }
  bool key(string_t& k) override {
    // The key event comes before its value is stored, so a match here means an earlier member of
    // the same object. The tokens in path_ are already escaped; only the new key still needs it.
    if (stack_.back()->contains(k)) {
      std::string pointer;
      for (const auto& token : path_) pointer += "/" + token;
      doc_.repeated_keys.insert(pointer + "/" + escape(k));
    }
    pending_key_ = std::move(k);
    return true;
  }
  bool end_object() override { return pop(); }
  bool start_array(std::size_t) override { return open(json::value_t::array); }
  bool end_array() override { return pop(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    if (!error_) {
      error_ = parser_message(ex.what());
      // The parser counts the bytes it has read, so one less is the zero-based offset of the last
      // one.
      error_at_ = position > 0 ? position - 1 : 0;
    }
    return false;
  }

  bool too_deep() const { return too_deep_; }
  const std::optional<std::string>& error() const { return error_; }
  std::size_t error_at() const { return error_at_; }

 private:
  static std::string escape(const std::string& token) {
    std::string out;
    for (char c : token) {
      if (c == '~')
        out += "~0";
      else if (c == '/')
        out += "~1";
      else
        out.push_back(c);
    }
    return out;
  }

  // The parser's own message without its prefixes and without the token it last read (which
  // may hold any bytes of the input).
  static std::string parser_message(std::string_view what) {
    if (!what.empty() && what.front() == '[') {
      if (auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    if (what.starts_with("parse error")) {
      if (auto colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    if (auto token = what.find("; last read: "); token != std::string_view::npos) what = what.substr(0, token);
    return std::string(what);
  }

  bool open(json::value_t kind) {
    // Returning false stops the parser without a parse_error event, so the flag is the only record
    // of the reason.
    if (!depth_.open()) {
      too_deep_ = true;
      return false;
    }
    json* slot = place(json(kind));
    // The pointer stays valid while the container is open, because its parent gains no further
    // child until pop() has run.
    stack_.push_back(slot);
    return true;
  }

  json* place(json value) {
    if (stack_.empty()) {
      doc_.value = std::move(value);
      return &doc_.value;
    }
    json* parent = stack_.back();
    if (parent->is_object()) {
      path_.push_back(escape(pending_key_));
      // A repeated key finds the existing slot, so the last value wins.
      json& slot = (*parent)[pending_key_];
      slot = std::move(value);
      return &slot;
    }
    // The size before the append is the new element's index.
    path_.push_back(std::to_string(parent->size()));
    parent->push_back(std::move(value));
    return &parent->back();
  }

  bool put(json value) {
    place(std::move(value));
    // A root value has no path token, so there is nothing to remove when no container is open.
    if (!stack_.empty()) path_.pop_back();
    return true;
  }

  bool pop() {
    depth_.close();
    stack_.pop_back();
    if (!stack_.empty()) path_.pop_back();
    return true;
  }

  JsonDocument& doc_;
  JsonDepth depth_;
  bool too_deep_ = false;
  std::optional<std::string> error_;
  std::size_t error_at_ = 0;
  std::vector<json*> stack_;
  // One token shorter than stack_ between events while a container is open, since the root has
  // none.
  std::vector<std::string> path_;
  std::string pending_key_;
};

// Counts the bytes the parser has taken, so a refusal can say where it stopped.
class CountingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator() = default;
  CountingIterator(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}
  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    ++at_;
    // The parser may copy the iterator, so all copies advance one shared mark held by the caller.
    if (at_ > *furthest_) *furthest_ = at_;
    return *this;
  }
  CountingIterator operator++(int) {
    auto before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_ = nullptr;
  const char** furthest_ = nullptr;
};

}  // namespace

Expected<JsonDocument> read_json_document(std::string_view text, JsonLimits limits) {
  using Result = Expected<JsonDocument>;
  // A max_bytes of 0 means no limit.
  if (limits.max_bytes > 0 && text.size() > limits.max_bytes) {
    return Result::failure("the text is longer than " + std::to_string(limits.max_bytes) + " bytes");
  }
  // The JSON library would step over a byte-order mark; the core's files never carry one.
  if (text.starts_with("\xEF\xBB\xBF")) {
    return Result::failure(with_position("syntax error: expected a value, found a byte-order mark", 1, 0));
  }
  JsonDocument doc;
  DocumentBuilder builder(doc, limits.max_depth);
  const char* furthest = text.data();
  CountingIterator first(text.data(), &furthest), last(text.data() + text.size(), &furthest);
  bool ok = false;
  try {
    // The final true makes anything but whitespace after the value an error.
    ok = json::sax_parse(first, last, &builder, json::input_format_t::json, true);
  } catch (const std::exception& e) {
    return Result::failure(e.what());
  }
  // Must come before the generic !ok failure, which would hide the cause and position.
  if (builder.too_deep()) {
    return Result::failure(at_position(too_deep_message(), text, static_cast<std::size_t>(furthest - text.data())));
  }
  if (builder.error()) return Result::failure(at_position(*builder.error(), text, builder.error_at()));
  if (!ok) return Result::failure("syntax error");
  return doc;
}

std::optional<JsonDocument> parse_json_document(std::string_view text, JsonLimits limits) {
  auto read = read_json_document(text, limits);
  if (!read) return std::nullopt;
  return std::move(read).value();
}

// Undoes the pointer escapes and joins the tokens with dots: "/a~1b/0" becomes "a/b.0".
std::string repeated_key_name(const std::string& pointer) {
  std::string out;
  std::size_t i = 0;
  while (i < pointer.size()) {
    if (pointer[i] == '/') {
      if (!out.empty()) out.push_back('.');
    } else if (pointer[i] == '~' && i + 1 < pointer.size()) {
      out.push_back(pointer[i + 1] == '1' ? '/' : '~');
      ++i;
    } else {
      out.push_back(pointer[i]);
    }
    ++i;
  }
  return out;
}

std::string json_string(std::string_view text) {
  // Invalid UTF-8 is replaced with U+FFFD instead of making dump throw; other non-ASCII text is
  // kept unescaped.
  return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace tessel
