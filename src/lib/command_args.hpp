#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/result.hpp"

namespace tessel {

// Decoding of one JSON argument of a command call. A failure is the whole rejection text:
// "invalid args `{key}` for command `{command}`: {why}".
Expected<std::string> string_arg(std::string_view command, const nlohmann::json& args, std::string_view key);
Expected<bool> bool_arg(std::string_view command, const nlohmann::json& args, std::string_view key);
Expected<std::vector<std::uint8_t>> bytes_arg(std::string_view command, const nlohmann::json& args,
                                              std::string_view key);
// The raw JSON value under a key, for arguments whose reader lives with its record.
Expected<nlohmann::json> value_arg(std::string_view command, const nlohmann::json& args, std::string_view key);

std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view why);
// "invalid type: {what the value is}, expected {expected}"
std::string invalid_type_text(const nlohmann::json& value, std::string_view expected);

}  // namespace tessel
