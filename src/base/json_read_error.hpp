#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tessel {

// The messages of the strict JSON readers. Callers match on these texts, so their
// templates are fixed; only the description of the value found is ours to word.

// How a value found in the input is named inside a message: null, boolean `true`,
// integer `3`, floating point `2.0`, string "x", sequence, map.
std::string describe_json_value(const nlohmann::json& value);
// The same wording for a floating-point number: always with a decimal point.
std::string describe_float(double value);

std::string missing_field_message(std::string_view key);
std::string duplicate_field_message(std::string_view key);
std::string invalid_length_message(std::size_t length, std::string_view expected);
std::string invalid_type_message(std::string_view found, std::string_view expected);
std::string invalid_value_message(std::string_view found, std::string_view expected);
// "{message} at line {line} column {column}", for readers that work on text.
std::string with_position(std::string_view message, std::size_t line, std::size_t column);

// JSON from outside (command calls, settings, configuration, lock files, documents) nested
// deeper than this is refused by every reader: no real document comes near it, and what a
// reader builds and walks must stay within a bounded depth.
inline constexpr std::size_t kMaxJsonDepth = 256;
std::string too_deep_message();

// Expectations shared by several readers.
inline constexpr std::string_view kExpectString = "a string";
inline constexpr std::string_view kExpectI64 = "i64";
inline constexpr std::string_view kExpectU32 = "u32";
inline constexpr std::string_view kExpectF64 = "f64";
inline constexpr std::string_view kExpectBool = "a boolean";
inline constexpr std::string_view kExpectSequence = "a sequence";
inline constexpr std::string_view kExpectFewerElements = "fewer elements in array";

}  // namespace tessel
