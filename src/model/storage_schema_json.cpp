/*
 * Reads the workspace document from a JSON value in two stages and writes it back as a value or as
 * text. The first stage checks the shape and finds the version and the place of `data` without
 * copying; the second builds the schema, copying `data` or moving it out. Since moving comes last,
 * a refused document is left untouched even when the caller gave it up.
 */
#include "model/storage_schema_json.hpp"

#include <optional>
#include <utility>

#include "base/json_read_error.hpp"
#include "model/schema_version_field.hpp"

namespace tessel {

using json = nlohmann::json;

namespace {

// With `steal`, `data` is moved out of the value; only the rvalue overloads pass it,
// so the value is never a const object.
json take(const json& value, bool steal) { return steal ? std::move(const_cast<json&>(value)) : value; }

Expected<StorageSchemaParts> parts_from_object(const json& object) {
  using Result = Expected<StorageSchemaParts>;
  // Optional, because 0 is a valid version and could not mark a missing key.
  std::optional<std::uint32_t> version;
  const json* data = nullptr;
  std::string error;
  // Requires an object: `get_ref` throws on any other kind of value.
  for (const auto& [key, value] : object.get_ref<const json::object_t&>()) {
    if (key == kSchemaVersionKey) {
      std::uint32_t v = 0;
      if (!fit_schema_version(value, v, error)) return Result::failure(std::move(error));
      version = v;
    } else if (key == kDataKey) {
      // Points into the caller's value, so the result is usable only while that value lives
      // unchanged.
      data = &value;
    }
  }
  if (!version) return Result::failure(missing_field_message(kSchemaVersionKey));
  if (!data) return Result::failure(missing_field_message(kDataKey));
  return StorageSchemaParts{*version, data};
}

Expected<StorageSchemaParts> parts_from_array(const json& array) {
  using Result = Expected<StorageSchemaParts>;
  const auto& items = array.get_ref<const json::array_t&>();
  std::uint32_t version = 0;
  std::string error;
  if (items.empty()) return Result::failure(invalid_length_message(0, kExpectStorageSchemaPair));
  // The version is fitted before the length is checked, so `["x"]` is refused for its type, while
  // `[1]` is refused for its length of 1.
  if (!fit_schema_version(items[0], version, error)) return Result::failure(std::move(error));
  if (items.size() < 2) return Result::failure(invalid_length_message(1, kExpectStorageSchemaPair));
  if (items.size() > 2) return Result::failure(invalid_length_message(items.size(), kExpectFewerElements));
  return StorageSchemaParts{version, &items[1]};
}

// `steal` may be true only if the parts point into a value the caller may modify, since `take`
// casts const away.
Expected<StorageSchema> schema_from(Expected<StorageSchemaParts> parts, bool steal) {
  if (!parts) return Expected<StorageSchema>::failure(std::move(parts).error());
  return StorageSchema{parts.value().schemaVersion, take(*parts.value().data, steal)};
}

Expected<StorageSchema> from_object(const json& object, bool steal) {
  return schema_from(parts_from_object(object), steal);
}
Expected<StorageSchema> from_array(const json& array, bool steal) {
  return schema_from(parts_from_array(array), steal);
}

Expected<StorageSchema> read(const json& value, bool steal) { return schema_from(storage_schema_parts(value), steal); }

}  // namespace

Expected<StorageSchemaParts> storage_schema_parts(const json& value) {
  if (value.is_object()) return parts_from_object(value);
  if (value.is_array()) return parts_from_array(value);
  return Expected<StorageSchemaParts>::failure(invalid_type_message(describe_json_value(value), kExpectStorageSchema));
}

Expected<StorageSchema> storage_schema_from_object(const json& object) { return from_object(object, false); }

Expected<StorageSchema> storage_schema_from_array(const json& array) { return from_array(array, false); }

Expected<StorageSchema> read_storage_schema(const json& value) { return read(value, false); }

// The named parameter binds as const in `read`, so `true` alone carries the permission to move. On
// success the given value keeps its shape, with null where `data` was.
Expected<StorageSchema> read_storage_schema(json&& value) { return read(value, true); }

// Copies `data` into the new object.
json storage_schema_to_json(const StorageSchema& schema) {
  return json{{std::string(kSchemaVersionKey), schema.schemaVersion}, {std::string(kDataKey), schema.data}};
}

// Assembled by hand because dumping an object would put `data` before `schemaVersion`, and to
// spare a copy of `data`. Version 1 with null data gives `{"schemaVersion":1,"data":null}`.
std::string storage_schema_to_text(const StorageSchema& schema) {
  std::string text = "{\"schemaVersion\":";
  text += std::to_string(schema.schemaVersion);
  text += ",\"data\":";
  // Texts built inside the core may not be valid UTF-8; they are written with U+FFFD
  // rather than failing the whole answer.
  text += schema.data.dump(-1, ' ', false, json::error_handler_t::replace);
  text += '}';
  return text;
}

}  // namespace tessel
