#include "base/json_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/text.hpp"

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

// Whether any of the eight bytes of `w` is special: texts are scanned a word at a time.
// Each test below is exact for the word as a whole (a borrow only ever starts at a byte that
// is itself special), which is all the scan needs; the byte is then found one at a time.
constexpr bool any_special(std::uint64_t w) {
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  constexpr std::uint64_t highs = 0x8080808080808080ull;
  const auto has_zero = [](std::uint64_t v) { return (v - ones) & ~v; };
  const std::uint64_t below_space = (w - ones * 0x20) & ~w;
  return ((w | below_space | has_zero(w ^ (ones * '"')) | has_zero(w ^ (ones * '\\'))) & highs) != 0;
}

// Where the run of plain bytes from `p` ends, in the text [begin, end).
const unsigned char* plain_run_end(const unsigned char* begin, const unsigned char* p, const unsigned char* end) {
  std::uint64_t w;
  for (; end - p >= 8; p += 8) {
    std::memcpy(&w, p, sizeof w);
    if (any_special(w)) break;
  }
  // Fewer than eight bytes left: they are looked at as part of the text's last eight.
  if (end - p < 8 && end - begin >= 8) {
    std::memcpy(&w, end - 8, sizeof w);
    if (!any_special(w)) return end;
  }
  while (p < end && !special(*p)) ++p;
  return p;
}

}  // namespace

void JsonText::string(std::string_view text) {
  out_.push_back('"');
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  const auto* p = begin;
  while (p < end) {
    // Runs of plain characters are copied whole.
    const auto* run = p;
    p = plain_run_end(begin, p, end);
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
  // Whole numbers of everyday size (quantities, rates, discounts) are written from their
  // integer: the same text as the shortest form below, found far faster. Zero below zero
  // keeps its sign through the general way.
  if (value > -1e5 && value < 1e5 && !(value == 0 && std::signbit(value))) {
    const auto whole = static_cast<std::int32_t>(value);
    if (static_cast<double>(whole) == value) {
      integer(whole);
      out_.append(".0");
      return;
    }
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

bool write_json_as_ascii(std::string_view json, const std::function<bool(std::string_view)>& write) {
  static constexpr char kHex[] = "0123456789abcdef";
  constexpr std::size_t kPiece = 256 * 1024;
  std::string out;
  out.reserve(kPiece + 16);
  const auto escape = [&out](char32_t unit) {
    const char e[6] = {'\\', 'u', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15], kHex[unit & 15]};
    out.append(e, 6);
  };
  const auto* bytes = reinterpret_cast<const unsigned char*>(json.data());
  std::size_t i = 0;
  while (i < json.size()) {
    std::size_t run = i;
    while (run < json.size() && bytes[run] < 0x80 && run - i < kPiece) ++run;
    out.append(json.data() + i, run - i);
    i = run;
    if (i < json.size() && bytes[i] >= 0x80) {
      std::size_t length = 1;  // a malformed sequence leaves it so: its first byte is replaced
      const char32_t code = decode_utf8_at(json, i, length).value_or(0xFFFD);
      if (code > 0xFFFF) {
        escape(0xD800 + ((code - 0x10000) >> 10));
        escape(0xDC00 + ((code - 0x10000) & 0x3FF));
      } else {
        escape(code);
      }
      i += length;
    }
    if (out.size() >= kPiece) {
      if (!write(out)) return false;
      out.clear();
    }
  }
  return out.empty() || write(out);
}

}  // namespace tessel
