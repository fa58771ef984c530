#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace tessel {

// The answer to one command call: a JSON value, or a rejection carrying one plain text.
struct CommandAnswer {
  bool ok = false;
  nlohmann::json value;  // when ok, unless `text` holds it
  std::string error;     // when !ok
  std::string text{};    // when ok: the value already written as JSON text (snapshots, BackupInfo)
};

inline CommandAnswer answer_value(nlohmann::json value) { return CommandAnswer{true, std::move(value), {}, {}}; }
// A successful answer whose value is already written as JSON text.
inline CommandAnswer answer_json_text(std::string text) { return CommandAnswer{true, nullptr, {}, std::move(text)}; }
inline CommandAnswer answer_error(std::string text) { return CommandAnswer{false, nullptr, std::move(text), {}}; }

// The one text form in which an answer leaves the program, compact JSON:
// {"ok":true,"value":V} or {"ok":false,"error":"T"}. The window's page and the test driver
// both read exactly this.
std::string answer_envelope_text(const CommandAnswer& answer);

}  // namespace tessel
