#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessel {

// Removes from both ends the characters Unicode classes as white space (UTF-8 text).
std::string_view trim_unicode_space(std::string_view text);
std::string trimmed(std::string_view text);
bool is_blank(std::string_view text);

// Equal when the letters A to Z are compared without regard to case; all else exactly.
bool equal_ascii_nocase(std::string_view a, std::string_view b);

// The character of the UTF-8 sequence at text[i], its length in `len`; nullopt for a malformed
// one (cut short, overlong, a surrogate, past U+10FFFF).
std::optional<char32_t> decode_utf8_at(std::string_view text, std::size_t i, std::size_t& len);
bool is_valid_utf8(std::string_view text);
// A file name's bytes as text: every sequence that is not UTF-8 becomes U+FFFD.
std::string utf8_or_replacement(std::string_view bytes);

// "{}" placeholders filled in order, as the fixed message texts are written.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace tessel
