/*
 * Turns the text of a command call into a name and a JSON arguments value, then decodes single
 * arguments from it by key. read_command_call checks the call as a whole; the typed readers go
 * through value_ref_arg, directly or by way of value_arg, so a missing key is reported the same
 * way for each type. Failures travel as finished rejection texts, which the callers pass on
 * unchanged. No state is kept between calls.
 */
#include "lib/commands/command_args.hpp"

#include <cstdint>

#include "base/json_document.hpp"
#include "base/json_read_error.hpp"
#include "base/text.hpp"

namespace tessel {

namespace {

using nlohmann::json;

// C0 controls and DEL as single bytes; C1 controls as their two UTF-8 bytes, C2 80 to C2 9F.
bool holds_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    // C2 is also the lead byte of ordinary characters, so the second byte decides: C2 85 (U+0085)
    // is refused, while C2 A2 (the cent sign) passes. The bound check keeps a C2 at the very end
    // from reading past the text.
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

// T appears only in the return type, so it cannot be deduced and each call has to name it.
template <class T>
Expected<T> reject(std::string_view command, std::string_view key, std::string_view why) {
  return Expected<T>::failure(invalid_args_text(command, key, why));
}

}  // namespace

Expected<CommandCall> read_command_call(std::string_view text) {
  auto refuse = [](std::string_view why) {
    return Expected<CommandCall>::failure("invalid command call: " + std::string(why));
  };
  auto doc = read_json_document(text, JsonLimits{kMaxCallBytes});
  if (!doc) return refuse(doc.error());
  // Looked at before any member is read, since the parsed object holds a single value per key and
  // no longer shows the repetition. Only the first repeated key is named in the message.
  if (!doc.value().repeated_keys.empty()) {
    return refuse(duplicate_field_message(repeated_key_name(*doc.value().repeated_keys.begin())));
  }
  json& call = doc.value().value;
  if (!call.is_object()) return refuse("a call is one JSON object");
  auto cmd = call.find("cmd");
  if (cmd == call.end() || !cmd->is_string()) return refuse("a call names its command as a string under \"cmd\"");
  // Without "args" the call gets an empty object, so a command that needs an argument reports a
  // missing key in the usual way.
  CommandCall out{cmd->get<std::string>(), json::object()};
  // Moved because arguments can be very large. Their type is not checked here; value_ref_arg
  // reports a missing key when they are not an object.
  if (auto args = call.find("args"); args != call.end()) out.args = std::move(*args);
  return out;
}

std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view why) {
  // The key fills the first placeholder and the command the second, the reverse of the parameter
  // order.
  return fill("invalid args `{}` for command `{}`: {}", {key, command, why});
}

std::string invalid_type_text(const json& value, std::string_view expected) {
  return invalid_type_message(describe_json_value(value), expected);
}

Expected<const json*> value_ref_arg(std::string_view command, const json& args, std::string_view key) {
  using Result = Expected<const json*>;
  // Tested before the lookup so that a bytes payload gets its own explanation instead of a plain
  // missing key.
  if (args.is_binary()) {
    return Result::failure(invalid_args_text(
        command, key,
        fill("command {} expected a value for key {} but the IPC call used a bytes payload", {command, key})));
  }
  if (args.is_object()) {
    // The pointer leads into `args`, so it holds only while the caller keeps that object alive and
    // unchanged. A key whose value is null counts as present; the typed readers then refuse it by
    // type.
    if (auto it = args.find(key); it != args.end()) return &*it;
  }
  return Result::failure(invalid_args_text(command, key, fill("command {} missing required key {}", {command, key})));
}

Expected<json> value_arg(std::string_view command, const json& args, std::string_view key) {
  auto found = value_ref_arg(command, args, key);
  if (!found) return Expected<json>::failure(found.error());
  // Copies the value, which frees the result from the lifetime of `args`.
  return *found.value();
}

Expected<std::string> string_arg(std::string_view command, const json& args, std::string_view key) {
  auto value = value_arg(command, args, key);
  if (!value) return Expected<std::string>::failure(value.error());
  if (!value.value().is_string())
    return reject<std::string>(command, key, invalid_type_text(value.value(), "a string"));
  return value.value().get<std::string>();
}

Expected<std::string> path_arg(std::string_view command, const json& args, std::string_view key, bool blanks_trimmed) {
  auto text = string_arg(command, args, key);
  if (!text) return text;
  // Trimming affects only what is examined; the text is returned with its blanks, and the command
  // has to trim them itself.
  if (holds_control_character(blanks_trimmed ? trim_unicode_space(text.value()) : std::string_view(text.value())))
    return reject<std::string>(command, key, "a path may not hold control characters");
  return text;
}

Expected<bool> bool_arg(std::string_view command, const json& args, std::string_view key) {
  auto value = value_arg(command, args, key);
  if (!value) return Expected<bool>::failure(value.error());
  if (!value.value().is_boolean()) return reject<bool>(command, key, invalid_type_text(value.value(), "a boolean"));
  return value.value().get<bool>();
}

Expected<std::int64_t> integer_arg(std::string_view command, const json& args, std::string_view key) {
  auto value = value_ref_arg(command, args, key);
  if (!value) return Expected<std::int64_t>::failure(value.error());
  const json& v = *value.value();
  // Values above INT64_MAX must be caught before the signed read, which would turn
  // 9223372036854775808 into a negative number. They are whole numbers, so the message speaks of
  // an invalid value, not an invalid type.
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    return reject<std::int64_t>(command, key, invalid_value_message(describe_json_value(v), "i64"));
  }
  // Floating-point numbers are refused even when whole: 3.0 is not taken as 3.
  if (!v.is_number_integer()) return reject<std::int64_t>(command, key, invalid_type_text(v, "i64"));
  return v.get<std::int64_t>();
}

Expected<std::vector<std::uint8_t>> bytes_arg(std::string_view command, const json& args, std::string_view key) {
  using Bytes = std::vector<std::uint8_t>;
  auto value = value_arg(command, args, key);
  if (!value) return Expected<Bytes>::failure(value.error());
  const json& v = value.value();
  if (!v.is_array()) return reject<Bytes>(command, key, invalid_type_text(v, "a sequence"));
  Bytes out;
  out.reserve(v.size());
  for (const json& element : v) {
    // Unsigned elements are compared in their own type, because a huge one read as signed could
    // come out negative. 0 and 255 pass; 256 and -1 do not.
    const bool in_range = element.is_number_unsigned() ? element.get<std::uint64_t>() <= 255
                          : element.is_number_integer()
                              ? element.get<std::int64_t>() >= 0 && element.get<std::int64_t>() <= 255
                              : false;
    if (in_range) {
      out.push_back(static_cast<std::uint8_t>(element.get<std::int64_t>()));
    } else if (element.is_number_integer()) {
      // The first bad element ends the decoding, and no partial bytes are returned. 256 is
      // reported as an invalid value, whereas 1.5 or "7" falls to the branch below as an invalid
      // type.
      return reject<Bytes>(command, key, invalid_value_message(describe_json_value(element), "u8"));
    } else {
      return reject<Bytes>(command, key, invalid_type_text(element, "u8"));
    }
  }
  return out;
}

}  // namespace tessel
