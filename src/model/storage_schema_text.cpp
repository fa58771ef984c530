// Reading the workspace document straight from text. nlohmann's DOM keeps only the last
// of two equal keys and forgets where it was in the text, so the document's top level is
// read from the parser's event stream: that is where a repeated field is caught and where
// every message gets the line and column at which reading stopped. Below the top level,
// `data` is built into a generic value as the DOM would build it.

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_read_error.hpp"
#include "model/schema_version_field.hpp"
#include "model/storage_schema_json.hpp"

namespace tessel {

using json = nlohmann::json;

namespace {

// A character iterator that records how far the parser has read, so the event handler
// knows the position of the token it is being told about.
class TrackingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackingIterator() = default;
  TrackingIterator(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}
  reference operator*() const { return *at_; }
  TrackingIterator& operator++() {
    ++at_;
    *furthest_ = at_;
    return *this;
  }
  TrackingIterator operator++(int) {
    auto before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_ = nullptr;
  const char** furthest_ = nullptr;
};

// Builds one generic value from events, a repeated key keeping its last value.
class ValueBuilder {
 public:
  void scalar(json value) { place(std::move(value)); }
  void open(json::value_t kind) { open_.push_back(place(json(kind))); }
  void key(std::string& name) { slot_ = &open_.back()->get_ref<json::object_t&>()[std::move(name)]; }
  // True when the outermost value is complete.
  bool close() {
    open_.pop_back();
    return open_.empty();
  }
  json take() { return std::move(root_); }

 private:
  json* place(json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
      auto& items = parent.get_ref<json::array_t&>();
      items.push_back(std::move(value));
      return &items.back();
    }
    *slot_ = std::move(value);
    return slot_;
  }

  json root_;
  std::vector<json*> open_;
  json* slot_ = nullptr;
};

class SchemaReader {
 public:
  SchemaReader(std::string_view text, const char* const* furthest) : text_(text), furthest_(furthest) {}

  // The event handler interface of nlohmann::json::sax_parse.
  bool null() { return value(json(nullptr), false); }
  bool boolean(bool v) { return value(json(v), false); }
  bool number_integer(json::number_integer_t v) { return value(json(v), true); }
  bool number_unsigned(json::number_unsigned_t v) { return value(json(v), true); }
  bool number_float(json::number_float_t v, const std::string&) { return value(json(v), true); }
  bool string(std::string& v) { return value(json(std::move(v)), false); }
  bool binary(json::binary_t&) { return fail("unexpected binary value", position()); }
  bool start_object(std::size_t) { return open(json::value_t::object); }
  bool start_array(std::size_t) { return open(json::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& name) {
    if (nested_ > 0) {
      if (target_ == Target::Data) builder_.key(name);
      return true;
    }
    // A key of the document itself.
    if (name == kSchemaVersionKey) {
      if (version_) return fail(duplicate_field_message(kSchemaVersionKey), position());
      target_ = Target::Version;
    } else if (name == kDataKey) {
      if (data_) return fail(duplicate_field_message(kDataKey), position());
      target_ = Target::Data;
    } else {
      target_ = Target::Skip;
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    // A number too large for a double is refused once the parser has looked past it.
    return fail(parser_message(ex.what()), position(ex.id == 406));
  }

  bool failed() const { return error_.has_value(); }
  std::string error() const { return *error_; }
  StorageSchema result() { return StorageSchema{*version_, std::move(*data_)}; }

 private:
  enum class Shape { None, Object, Array };
  enum class Target { Version, Data, Skip };

  // Where reading stands: just past the last character the parser took. A number is only
  // known to have ended once the parser has seen the character after it, which belongs to
  // the next token.
  std::size_t position(bool after_number = false) const {
    std::size_t at = static_cast<std::size_t>(*furthest_ - text_.data());
    if (after_number && at > 0 && std::string_view("0123456789.eE+-").find(text_[at - 1]) == std::string_view::npos) {
      --at;
    }
    return at;
  }

  bool fail(std::string message, std::size_t at) {
    std::size_t line = 1, line_start = 0;
    for (std::size_t i = 0; i < at && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        line_start = i + 1;
      }
    }
    error_ = with_position(message, line, at - line_start);
    return false;
  }

  // The parser's own message without its prefixes; the position is added like ours.
  static std::string parser_message(std::string_view what) {
    if (!what.empty() && what.front() == '[') {
      if (auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    if (what.starts_with("parse error")) {
      if (auto colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    // The token the parser last read may hold any bytes of the file, invalid UTF-8
    // included; the message travels on as text, so it leaves the token out.
    if (auto token = what.find("; last read: "); token != std::string_view::npos) what = what.substr(0, token);
    return std::string(what);
  }

  // Chooses where a value at the document's own level goes; false when it must not come.
  bool begin_member(bool after_number) {
    if (shape_ == Shape::Array) {
      if (count_ >= 2)
        return fail("syntax error: expected ']' after the document's two values", position(after_number));
      target_ = count_ == 0 ? Target::Version : Target::Data;
    }
    return true;
  }

  void end_member() {
    if (shape_ == Shape::Array) ++count_;
  }

  bool value(json v, bool is_number) {
    if (nested_ > 0) {
      if (target_ == Target::Data) builder_.scalar(std::move(v));
      return true;
    }
    if (shape_ == Shape::None) {
      return fail(invalid_type_message(describe_json_value(v), kExpectStorageSchema), position(is_number));
    }
    if (!begin_member(is_number)) return false;
    if (target_ == Target::Version) {
      std::uint32_t version = 0;
      std::string message;
      if (!fit_schema_version(v, version, message)) return fail(std::move(message), position(is_number));
      version_ = version;
    } else if (target_ == Target::Data) {
      data_ = std::move(v);
    }
    end_member();
    return true;
  }

  bool open(json::value_t kind) {
    // The document is one level; what lies inside its members counts on top of it.
    if (nested_ + 2 > kMaxJsonDepth) return fail(too_deep_message(), position());
    if (nested_ > 0) {
      ++nested_;
      if (target_ == Target::Data) builder_.open(kind);
      return true;
    }
    if (shape_ == Shape::None) {
      shape_ = kind == json::value_t::object ? Shape::Object : Shape::Array;
      return true;
    }
    if (!begin_member(false)) return false;
    if (target_ == Target::Version) {
      return fail(invalid_type_message(kind == json::value_t::object ? "map" : "sequence", kExpectU32), position());
    }
    nested_ = 1;
    if (target_ == Target::Data) builder_.open(kind);
    return true;
  }

  bool close() {
    if (nested_ > 0) {
      --nested_;
      if (target_ == Target::Data && builder_.close()) data_ = builder_.take();
      if (nested_ == 0) end_member();
      return true;
    }
    // The end of the document itself.
    if (shape_ == Shape::Array) {
      if (count_ < 2) return fail(invalid_length_message(count_, kExpectStorageSchemaPair), position());
      return true;
    }
    if (!version_) return fail(missing_field_message(kSchemaVersionKey), position());
    if (!data_) return fail(missing_field_message(kDataKey), position());
    return true;
  }

  std::string_view text_;
  const char* const* furthest_;
  Shape shape_ = Shape::None;
  Target target_ = Target::Skip;
  std::size_t count_ = 0;   // values read so far in the array form
  std::size_t nested_ = 0;  // depth inside a member's value; 0 at the document's own level
  ValueBuilder builder_;
  std::optional<std::uint32_t> version_;
  std::optional<json> data_;
  std::optional<std::string> error_;
};

}  // namespace

Expected<StorageSchema> read_storage_schema_text(std::string_view text) {
  using Result = Expected<StorageSchema>;
  // The parser would pass over a byte-order mark; a document file has none.
  if (text.starts_with("\xEF\xBB\xBF")) {
    return Result::failure(with_position("syntax error: expected a value, found a byte-order mark", 1, 1));
  }
  const char* furthest = text.data();
  SchemaReader reader(text, &furthest);
  TrackingIterator first(text.data(), &furthest), last(text.data() + text.size(), &furthest);
  const bool ok = json::sax_parse(first, last, &reader);
  if (reader.failed()) return Result::failure(reader.error());
  if (!ok) return Result::failure(with_position("syntax error", 1, 0));
  return reader.result();
}

}  // namespace tessel
