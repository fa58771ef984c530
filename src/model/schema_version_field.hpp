#pragma once

// Fitting a JSON value to the document's `schemaVersion`; shared by the value and text
// readers of the workspace document. Private to src/model.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/json_read_error.hpp"

namespace tessel {

inline constexpr std::string_view kSchemaVersionKey = "schemaVersion";
inline constexpr std::string_view kDataKey = "data";
inline constexpr std::string_view kExpectStorageSchema = "struct StorageSchema";
inline constexpr std::string_view kExpectStorageSchemaPair = "struct StorageSchema with 2 elements";

inline bool fit_schema_version(const nlohmann::json& v, std::uint32_t& out, std::string& error) {
  constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u <= kMax) {
      out = static_cast<std::uint32_t>(u);
      return true;
    }
  } else if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();  // negative, or a minus zero
    if (i >= 0 && i <= static_cast<std::int64_t>(kMax)) {
      out = static_cast<std::uint32_t>(i);
      return true;
    }
  } else {
    error = invalid_type_message(describe_json_value(v), kExpectU32);
    return false;
  }
  error = invalid_value_message(describe_json_value(v), kExpectU32);
  return false;
}

}  // namespace tessel
