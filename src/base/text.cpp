/*
 * Validates, repairs, trims and compares UTF-8 text and fills message placeholders. decode_utf8_at
 * decides what a valid sequence is; is_valid_utf8, utf8_or_replacement and trim_unicode_space walk
 * their text with it and advance by the length it reports. trim_unicode_space returns a view into
 * the caller's text, while trimmed makes a copy.
 */
#include "base/text.hpp"

#include <cstdint>
#include <cstring>
#include <optional>

namespace tessel {

namespace {

bool is_unicode_space(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    default: return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace

// `i` must lie inside the text, since the first byte is read unchecked. `len` is written only on
// success; write_json_as_ascii depends on this, setting it to 1 beforehand to step over a bad
// byte.
std::optional<char32_t> decode_utf8_at(std::string_view text, std::size_t i, std::size_t& len) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    len = 1;
    return b0;
  }
  int extra;
  char32_t cp;
  // C0 and C1 could only begin overlong forms, and bytes above F4 only values past U+10FFFF, so
  // the ranges leave them out.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    cp = b0 & 0x07;
  } else
    return std::nullopt;
  // i + extra is the index of the last byte needed, so it must be below the size before the loop
  // reads that far.
  if (i + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not text.
  if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return std::nullopt;
  }
  len = static_cast<std::size_t>(extra) + 1;
  return cp;
}

bool is_valid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  std::size_t len = 0;
  while (p < end) {
    // Eight ASCII bytes at a time: most stored text is plain ASCII, and every text cell the
    // store reads passes through here.
    if (end - p >= 8) {
      std::uint64_t chunk;
      // Copied rather than read through a cast pointer, because `p` may have any alignment.
      std::memcpy(&chunk, p, 8);
      // A byte outside ASCII has its top bit set. One such byte sends the chunk to the single
      // steps below, and eight are tried again afterwards.
      if ((chunk & 0x8080808080808080ULL) == 0) {
        p += 8;
        continue;
      }
    }
    if (*p < 0x80) {
      ++p;
      continue;
    }
    const auto at = static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(text.data()));
    if (!decode_utf8_at(text, at, len)) return false;
    p += len;
  }
  return true;
}

std::string utf8_or_replacement(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0, len = 0;
  while (i < bytes.size()) {
    if (decode_utf8_at(bytes, i, len)) {
      out.append(bytes.substr(i, len));
      i += len;
    } else {
      out.append("\xEF\xBF\xBD");
      // Moves on by one byte, so a three-byte sequence cut after two gives two replacement
      // characters.
      ++i;
    }
  }
  return out;
}

std::string_view trim_unicode_space(std::string_view text) {
  std::size_t begin = 0, len = 0;
  while (begin < text.size()) {
    auto c = decode_utf8_at(text, begin, len);
    // A malformed byte counts as text and ends the trimming; `len` would be stale for it.
    if (!c || !is_unicode_space(*c)) break;
    begin += len;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Step back to the start of the last sequence.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    auto c = decode_utf8_at(text, start, len);
    // The decoded character must reach exactly to `end`. In "a " followed by a stray byte 80,
    // stepping back lands on the space, whose length of 1 falls short of the end, so nothing is
    // cut.
    if (!c || start + len != end || !is_unicode_space(*c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::string trimmed(std::string_view text) { return std::string(trim_unicode_space(text)); }

bool is_blank(std::string_view text) { return trim_unicode_space(text).empty(); }

bool equal_ascii_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Only the pattern is scanned, so a "{}" inside a value is not filled in turn. Placeholders
    // beyond the last value stay as written, "{} of {}" with just "3" giving "3 of {}", and
    // surplus values are ignored.
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && next != values.end()) {
      out.append(*next++);
      ++i;
    } else {
      out.push_back(pattern[i]);
    }
  }
  return out;
}

}  // namespace tessel
