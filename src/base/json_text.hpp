#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tessel {

// Compact JSON text written straight into a string, for answers and files whose keys must
// come in a fixed order and which are too large to build as a generic value first.
//
// Texts that are not valid UTF-8 are written with U+FFFD in place of each faulty byte, so
// that no answer fails on a stray byte of a path or a file. A double that is not finite is
// written as null, as the generic writer does.
class JsonText {
 public:
  std::string& out() { return out_; }
  std::string take() { return std::move(out_); }

  void raw(std::string_view text) { out_.append(text); }
  void string(std::string_view text);
  void integer(std::int64_t value);
  void unsigned_integer(std::uint64_t value);
  void real(double value);
  void boolean(bool value) { out_.append(value ? "true" : "false"); }
  void null() { out_.append("null"); }

  // Members of an object: `first` says whether a comma goes before the key.
  void key(std::string_view name, bool first = false) {
    if (!first) out_.push_back(',');
    out_.push_back('"');
    out_.append(name);  // keys are the program's own ASCII names
    out_.append("\":");
  }

 private:
  std::string out_;
};

// The JSON text `json` with every character outside ASCII written as its \u escape (two, as a
// surrogate pair, above U+FFFF): the same JSON value in a text of one byte per character. Outside
// ASCII a JSON text can only hold characters inside its strings, where an escape means the
// character itself. A byte that begins no valid UTF-8 sequence is written as U+FFFD. The text
// is handed to `write` in pieces; false as soon as `write` is.
bool write_json_as_ascii(std::string_view json, const std::function<bool(std::string_view)>& write);

// One text as a JSON string, quotes included.
std::string json_text_string(std::string_view text);

}  // namespace tessel
