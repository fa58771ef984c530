#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "model/records.hpp"

namespace tessel {

// The workspace document's readers and writers.
//
// From a JSON value (the command bridge's already-parsed `schema` argument): an object
// needs `schemaVersion` (a JSON integer 0..4294967295, expectation "u32") and `data` (any
// value, kept unchanged), in any order, other keys skipped; a missing one is reported as
// "missing field `schemaVersion`" (checked first) or "missing field `data`". An array holds
// exactly the two values in that order: fewer is refused expecting
// "struct StorageSchema with 2 elements", more expecting "fewer elements in array".
// `read_storage_schema` takes either form and refuses any other value expecting
// "struct StorageSchema". Messages carry no position.

// The two parts of a document value, read by the rules above without copying `data`,
// which stays inside the given value.
struct StorageSchemaParts {
  std::uint32_t schemaVersion = 1;
  const nlohmann::json* data = nullptr;
};
Expected<StorageSchemaParts> storage_schema_parts(const nlohmann::json& value);

Expected<StorageSchema> storage_schema_from_object(const nlohmann::json& object);
Expected<StorageSchema> storage_schema_from_array(const nlohmann::json& array);
Expected<StorageSchema> read_storage_schema(const nlohmann::json& value);
// Same, moving `data` out of the given value instead of copying it.
Expected<StorageSchema> read_storage_schema(nlohmann::json&& value);

// From the complete text of a file (a legacy JSON data file, a JSON backup). The rules of
// the value form, read straight from the text, plus: a field repeated at the document's top
// level is refused with "duplicate field `{}`" (inside `data` a repeated key keeps its last
// value); an array of more than two values, text that is not JSON, and anything but blanks
// after the document are refused with the JSON reader's own message. Every message ends
// with " at line {} column {}", the place where reading stopped.
Expected<StorageSchema> read_storage_schema_text(std::string_view text);

// The document as a generic JSON value (its keys then in the value's ascending order).
nlohmann::json storage_schema_to_json(const StorageSchema& schema);
// The document as compact JSON text: `schemaVersion` first, then `data` as held.
std::string storage_schema_to_text(const StorageSchema& schema);

}  // namespace tessel
