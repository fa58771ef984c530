#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/records.hpp"

namespace tessel {

// A save call read straight from its text into records: {"cmd":"workspace_save_schema",
// "args":{"schema":{"schemaVersion":n,"data":{...}}}}, the shape the interface sends after
// every edit. A document of tens of megabytes is read in a fraction of the time that a
// generic JSON value takes to build, and is never held twice.
struct SaveCall {
  std::uint32_t schemaVersion = 1;
  WorkspaceData data;
  // Every list and every field of every record was in the call. Only then does the call's
  // JSON value follow from the records alone, so a save that reads back the same records may
  // tell the caller that the file holds exactly what it sent. A caller that answers the
  // document in full anyway clears it, and the save then keeps nothing to compare.
  bool complete = false;
};

// The call when it is exactly that and reads without any refusal: every record an object
// of known keys, each at most once and of its field's type, nothing else in the call, no
// repeated key, nesting within the readers' limit. Anything else gives nullopt, and the
// caller reads the call the ordinary way, which refuses it or reads it with the same
// result (the same records, or the reader's own message).
std::optional<SaveCall> read_save_call(std::string_view text);
// The same, reading the text where it lies when the string's spare room allows it.
std::optional<SaveCall> read_save_call(const std::string& text);

}  // namespace tessel
