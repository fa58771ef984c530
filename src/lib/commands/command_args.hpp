#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace tessel {

// One command call as it arrives in text: an object with the command's name under "cmd" and
// its arguments object under "args" (absent: no arguments).
struct CommandCall {
  std::string name;
  nlohmann::json args;
};

// A call longer than this is refused unread; the largest real ones (a whole workspace, a PDF's
// bytes as numbers) stay far below it.
inline constexpr std::size_t kMaxCallBytes = std::size_t{512} << 20;

// Reads one call. Refused, with "invalid command call: {why}": malformed or too long text,
// nesting beyond the readers' depth limit, a key given twice anywhere in the call (the last
// one must not silently win), and a call that is not an object with a string "cmd".
Expected<CommandCall> read_command_call(std::string_view text);

// Decoding of one JSON argument of a command call, for the core's commands and the window's
// own ("plugin:group|command", named by their command part) alike. A failure is the whole
// rejection text: "invalid args `{key}` for command `{command}`: {why}".
Expected<std::string> string_arg(std::string_view command, const nlohmann::json& args, std::string_view key);
// A text that names a file. A control character (U+0000 to U+001F, U+007F to U+009F) is
// refused: no file the user picks holds one, and a NUL would cut the name short on its way to
// the system, so that "informe.sh\u0000.pdf" would name "informe.sh".
// `blanks_trimmed`: the command trims the white space around the path (as it does a data
// file's), so only what lies between is looked at.
Expected<std::string> path_arg(std::string_view command, const nlohmann::json& args, std::string_view key,
                               bool blanks_trimmed = false);
Expected<bool> bool_arg(std::string_view command, const nlohmann::json& args, std::string_view key);
Expected<std::int64_t> integer_arg(std::string_view command, const nlohmann::json& args, std::string_view key);
Expected<std::vector<std::uint8_t>> bytes_arg(std::string_view command, const nlohmann::json& args,
                                              std::string_view key);
// The raw JSON value under a key, for arguments whose reader lives with its record.
Expected<nlohmann::json> value_arg(std::string_view command, const nlohmann::json& args, std::string_view key);
// The same value where it lies inside `args`, for a large argument that must not be copied.
Expected<const nlohmann::json*> value_ref_arg(std::string_view command, const nlohmann::json& args,
                                              std::string_view key);

std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view why);
// "invalid type: {what the value is}, expected {expected}"
std::string invalid_type_text(const nlohmann::json& value, std::string_view expected);

}  // namespace tessel
