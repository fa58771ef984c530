#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/session/snapshot.hpp"

namespace tessel {

// The answer to one command call: a JSON value, or a rejection carrying one plain text.
struct CommandAnswer {
  bool ok = false;
  nlohmann::json value;  // when ok, unless `text` holds it
  std::string error;     // when !ok
  std::string text{};    // when ok: the value already written as JSON text (snapshots, BackupInfo)
  // When the value is a snapshot: the record it was written from, which the command table
  // keeps as the last snapshot for the commands whose entry says so. A snapshot without
  // `text` is written when the envelope is.
  std::optional<WorkspaceSnapshot> snapshot{};
};

inline CommandAnswer answer_value(nlohmann::json value) { return CommandAnswer{true, std::move(value), {}, {}}; }
// A successful answer whose value is already written as JSON text.
inline CommandAnswer answer_json_text(std::string text) { return CommandAnswer{true, nullptr, {}, std::move(text)}; }
inline CommandAnswer answer_error(std::string text) { return CommandAnswer{false, nullptr, std::move(text), {}}; }
// A dialog's answer: the chosen path, or null when the user cancelled.
inline CommandAnswer answer_path_or_null(const std::optional<std::string>& path) {
  return answer_value(path ? nlohmann::json(*path) : nlohmann::json(nullptr));
}
// A snapshot as the answer (the document is shared, not copied).
inline CommandAnswer answer_snapshot(WorkspaceSnapshot snapshot) {
  std::string text = snapshot_to_text(snapshot);
  return CommandAnswer{true, nullptr, {}, std::move(text), std::move(snapshot)};
}
// The same, its text left until the envelope is written: a save the window answers without
// its document (schema_as_sent) never writes tens of megabytes it would throw away.
inline CommandAnswer answer_snapshot_unwritten(WorkspaceSnapshot snapshot) {
  return CommandAnswer{true, nullptr, {}, {}, std::move(snapshot)};
}

// The one text form in which an answer leaves the program, compact JSON:
// {"ok":true,"value":V} or {"ok":false,"error":"T"}. The window's page and the test driver
// both read exactly this.
std::string answer_envelope_text(const CommandAnswer& answer);
// The envelope of a save whose file holds, record for record, what its caller sent
// (schema_as_sent): the snapshot without its document, marked "schemaAsSent":true, for a
// caller that still holds the document it sent (the window's page). Tens of megabytes then
// need not travel back and be parsed again.
std::string answer_as_sent_envelope_text(const WorkspaceSnapshot& saved);
// The same, taking the answer's text over: a value written as text already (a snapshot of
// tens of megabytes) is wrapped where it lies, without a copy, when its room allows.
std::string answer_envelope_text(CommandAnswer&& answer);

}  // namespace tessel
