#include "base/json_text.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace tessel {

namespace {

// The length of the valid UTF-8 sequence at the start of `p`, or 0 when it is not one.
std::size_t utf8_sequence(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = *p;
  std::size_t extra;
  std::uint32_t cp;
  std::uint32_t min;
  if ((c & 0xE0) == 0xC0)
    extra = 1, cp = c & 0x1F, min = 0x80;
  else if ((c & 0xF0) == 0xE0)
    extra = 2, cp = c & 0x0F, min = 0x800;
  else if ((c & 0xF8) == 0xF0)
    extra = 3, cp = c & 0x07, min = 0x10000;
  else
    return 0;
  if (static_cast<std::size_t>(end - p) <= extra) return 0;
  for (std::size_t i = 1; i <= extra; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return extra + 1;
}

// True for the bytes that a JSON string cannot hold as they are, or that need a look.
constexpr bool special(unsigned char c) { return c < 0x20 || c == '"' || c == '\\' || c >= 0x80; }

}  // namespace

void JsonText::string(std::string_view text) {
  out_.push_back('"');
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    // Runs of plain characters are copied whole.
    const auto* run = p;
    while (p < end && !special(*p)) ++p;
    if (p > run) out_.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    if (p == end) break;
    const unsigned char c = *p;
    if (c >= 0x80) {
      const std::size_t length = utf8_sequence(p, end);
      if (length == 0) {
        out_.append("\xEF\xBF\xBD");
        ++p;
      } else {
        out_.append(reinterpret_cast<const char*>(p), length);
        p += length;
      }
      continue;
    }
    switch (c) {
      case '"': out_.append("\\\""); break;
      case '\\': out_.append("\\\\"); break;
      case '\b': out_.append("\\b"); break;
      case '\f': out_.append("\\f"); break;
      case '\n': out_.append("\\n"); break;
      case '\r': out_.append("\\r"); break;
      case '\t': out_.append("\\t"); break;
      default: {
        static const char* hex = "0123456789abcdef";
        const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
        out_.append(escaped, sizeof escaped);
      }
    }
    ++p;
  }
  out_.push_back('"');
}

void JsonText::integer(std::int64_t value) {
  char buffer[24];
  const auto done = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, done.ptr);
}

void JsonText::unsigned_integer(std::uint64_t value) {
  char buffer[24];
  const auto done = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, done.ptr);
}

void JsonText::real(double value) {
  if (!std::isfinite(value)) {
    null();
    return;
  }
  // The shortest text that reads back as the same double; a whole number keeps a ".0",
  // so that it still reads as a floating-point number.
  char buffer[40];
  const auto done = std::to_chars(buffer, buffer + sizeof buffer, value);
  const std::string_view written(buffer, static_cast<std::size_t>(done.ptr - buffer));
  out_.append(written);
  if (written.find_first_of(".eE") == std::string_view::npos) out_.append(".0");
}

std::string json_text_string(std::string_view text) {
  JsonText writer;
  writer.string(text);
  return writer.take();
}

}  // namespace tessel
