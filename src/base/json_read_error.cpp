/*
 * Words the error texts for values and fields that a JSON reader turns down. describe_json_value
 * names what was found, leaving floating-point numbers to describe_float, and its result fits the
 * `found` argument of invalid_type_message and invalid_value_message; with_position can then add
 * the place to a finished message. The functions share no state, and the message builders insert
 * keys and descriptions as they come, without escaping them.
 */
#include "base/json_read_error.hpp"

#include <charconv>

namespace tessel {

std::string describe_float(double value) {
  // Fixed notation, shortest digits that read back to the same double.
  char buf[400];
  // The buffer holds the longest fixed form of a double: 309 digits for the largest, somewhat over
  // 320 characters for the tiniest. A shorter one would send such values to std::to_string, which
  // keeps only six decimals.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string text = ec == std::errc() ? std::string(buf, end) : std::to_string(value);
  // A whole number is written without a point, so 2.0 arrives as "2" and leaves as "2.0". The
  // letters n and i give away "nan" and "inf", which take no decimals.
  if (text.find('.') == std::string::npos && text.find_first_of("ni") == std::string::npos) text += ".0";
  return "floating point `" + text + "`";
}

std::string describe_json_value(const nlohmann::json& value) {
  using T = nlohmann::json::value_t;
  switch (value.type()) {
    case T::null: return "null";
    case T::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case T::number_integer: return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case T::number_unsigned: return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case T::number_float: return describe_float(value.get<double>());
    // dump adds the quotes and escapes. With its default handler it throws on bytes that are not
    // UTF-8; `replace` writes U+FFFD instead, so describing a bad value cannot itself fail.
    case T::string: return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case T::array: return "sequence";
    case T::object: return "map";
    case T::binary: return "byte array";
    case T::discarded: break;
  }
  return "unit value";
}

std::string missing_field_message(std::string_view key) { return "missing field `" + std::string(key) + "`"; }

std::string duplicate_field_message(std::string_view key) { return "duplicate field `" + std::string(key) + "`"; }

std::string invalid_length_message(std::size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string invalid_type_message(std::string_view found, std::string_view expected) {
  return "invalid type: " + std::string(found) + ", expected " + std::string(expected);
}

std::string invalid_value_message(std::string_view found, std::string_view expected) {
  return "invalid value: " + std::string(found) + ", expected " + std::string(expected);
}

std::string with_position(std::string_view message, std::size_t line, std::size_t column) {
  return std::string(message) + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::string too_deep_message() { return "recursion limit exceeded"; }

}  // namespace tessel
