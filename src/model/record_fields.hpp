/*
 * Converts six record structs from and to JSON through constant tables that pair each key with a
 * pointer to its member. from_json accepts an object, matched by key, or an array, matched by
 * position, and passes each value to the `fit` overload for the member's type; to_json walks the
 * same table to write. The object paths also need the table's key_order, which must come from that
 * very table. Reading stops at the first value that does not fit, whose message becomes the
 * failure of the returned Expected.
 */
#pragma once

// The field tables of the six records and the generic reading and writing that every
// record kind shares. Private to src/model.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json_read_error.hpp"
#include "base/result.hpp"
#include "model/records.hpp"

namespace tessel::record_fields {

using json = nlohmann::json;

// The member types a record field may have. A new type here also needs a `fit` and a `to_value`
// overload, because std::visit compiles its call for every alternative, whether or not a record
// uses it.
template <class R>
using MemberPtr =
    std::variant<std::string R::*, std::optional<std::string> R::*, std::int64_t R::*, double R::*, bool R::*>;

template <class R>
struct Field {
  // A view, not a copy: the tables below point it at string literals, which live as long as the
  // program.
  std::string_view key;
  MemberPtr<R> member;
};

// A record kind: its expectation text and its fields in array-form order.
template <class R, std::size_t N>
struct Table {
  // Names the expected record in the message when a value is neither an object nor an array.
  std::string_view expectation;
  // The sequence is part of the data format: moving a row changes which member an array element
  // fills, while the object form is unaffected.
  std::array<Field<R>, N> fields;
};

// The `fit` overloads share one contract: on success they set `out` and return true; on a mismatch
// they leave `out` as it was, fill `error` and return false. Here a null is a mismatch, as the
// text is required.
inline bool fit(const json& v, std::string& out, std::string& error) {
  if (!v.is_string()) {
    error = invalid_type_message(describe_json_value(v), kExpectString);
    return false;
  }
  out = v.get_ref<const std::string&>();
  return true;
}

// A null clears the member, which is how an absent text is read back after to_json wrote it; any
// other non-string is refused.
inline bool fit(const json& v, std::optional<std::string>& out, std::string& error) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  if (!v.is_string()) {
    error = invalid_type_message(describe_json_value(v), kExpectString);
    return false;
  }
  out = v.get_ref<const std::string&>();
  return true;
}

inline bool fit(const json& v, std::int64_t& out, std::string& error) {
  // The library counts unsigned values as integers too, and its parser stores non-negative numbers
  // as unsigned. So -5 is taken here and 5 by the next branch.
  if (v.is_number_integer() && !v.is_number_unsigned()) {
    out = v.get<std::int64_t>();
    return true;
  }
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    // Compared as unsigned before the cast, so no value wraps to a negative: 9223372036854775807
    // is stored, while one more is reported as an invalid value, not an invalid type.
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      out = static_cast<std::int64_t>(u);
      return true;
    }
    error = invalid_value_message(describe_json_value(v), kExpectI64);
    return false;
  }
  // Fractional numbers end here, even whole ones such as 5.0, along with everything that is not a
  // number.
  error = invalid_type_message(describe_json_value(v), kExpectI64);
  return false;
}

// Integers are accepted and converted, so 21 reads as 21.0; beyond 2^53 the conversion may round.
inline bool fit(const json& v, double& out, std::string& error) {
  if (!v.is_number()) {
    error = invalid_type_message(describe_json_value(v), kExpectF64);
    return false;
  }
  out = v.get<double>();
  return true;
}

// Only true and false pass; 0, 1 and "true" are not converted.
inline bool fit(const json& v, bool& out, std::string& error) {
  if (!v.is_boolean()) {
    error = invalid_type_message(describe_json_value(v), kExpectBool);
    return false;
  }
  out = v.get<bool>();
  return true;
}

template <class R>
bool fit_field(const json& v, R& record, const MemberPtr<R>& member, std::string& error) {
  // The visit supplies the pointer with its exact type, and overload resolution then selects the
  // matching `fit`. `record.*ptr` is a reference, so the value lands directly in the record.
  return std::visit([&](auto ptr) { return fit(v, record.*ptr, error); }, member);
}

// The field positions of a table in ascending byte order of their keys, so that a
// written object can be filled from its first key to its last with constant-time hints.
template <class R, std::size_t N>
constexpr std::array<std::size_t, N> key_order(const Table<R, N>& table) {
  std::array<std::size_t, N> order{};
  for (std::size_t i = 0; i < N; ++i) order[i] = i;
  // Sorts positions, not fields, so the table keeps its array order. Keys "id", "name",
  // "contactPerson" give {2, 0, 1}. The comparison has to agree with the order of the JSON
  // object's keys, since from_object relies on both running the same way.
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return table.fields[a].key < table.fields[b].key; });
  return order;
}

// `order` is the table's key_order. An object's keys come in ascending order, so they are
// matched against the fields in that order too, in one pass over both.
template <class R, std::size_t N>
Expected<R> from_object(const Table<R, N>& table, const std::array<std::size_t, N>& order, const json& object) {
  // Value-initialised, so a field whose key is missing keeps its initial value and raises no
  // error.
  R record{};
  std::string error;
  std::size_t next = 0;
  // For fields contactPerson, id, name and an object with "extra" and "id": "extra" moves `next`
  // past contactPerson to id and is skipped as unequal; "id" then matches, is stored and moves
  // `next` to name, which stays at its initial value.
  for (const auto& [key, value] : object.get_ref<const json::object_t&>()) {
    while (next < N && table.fields[order[next]].key < key) ++next;
    if (next == N) break;  // every key left sorts after the last field: all skipped
    const Field<R>& field = table.fields[order[next]];
    // An unknown key is ignored. `next` stays put because this field may still match a later key.
    if (field.key != key) continue;
    // With several bad values, the one reported is the first in key order, not in table order.
    if (!fit_field(value, record, field.member, error)) return Expected<R>::failure(std::move(error));
    ++next;
  }
  return record;
}

template <class R, std::size_t N>
Expected<R> from_array(const Table<R, N>& table, const json& array) {
  R record{};
  std::string error;
  const auto& items = array.get_ref<const json::array_t&>();
  // A shorter array is accepted and leaves the remaining fields at their initial values; a longer
  // one is read only as far as the table reaches.
  const std::size_t given = std::min(items.size(), N);
  for (std::size_t i = 0; i < given; ++i) {
    if (!fit_field(items[i], record, table.fields[i].member, error)) return Expected<R>::failure(std::move(error));
  }
  // Checked after the elements, so a bad value among the first N is reported before the excess
  // length. Nine good elements for the eight budget fields fail here with length 9.
  if (items.size() > N) return Expected<R>::failure(invalid_length_message(items.size(), kExpectFewerElements));
  return record;
}

// `order` matters only for the object form. Null, texts, numbers and booleans are refused with the
// table's expectation text.
template <class R, std::size_t N>
Expected<R> from_json(const Table<R, N>& table, const std::array<std::size_t, N>& order, const json& value) {
  if (value.is_object()) return from_object(table, order, value);
  if (value.is_array()) return from_array(table, value);
  return Expected<R>::failure(invalid_type_message(describe_json_value(value), table.expectation));
}

template <class R, std::size_t N>
Expected<std::vector<R>> list_from_array(const Table<R, N>& table, const std::array<std::size_t, N>& order,
                                         const json& value) {
  using Result = Expected<std::vector<R>>;
  // Only an array makes a list; a single record object is not taken as a list of one.
  if (!value.is_array()) return Result::failure(invalid_type_message(describe_json_value(value), kExpectSequence));
  const auto& items = value.get_ref<const json::array_t&>();
  std::vector<R> list;
  list.reserve(items.size());
  for (const auto& item : items) {
    auto record = from_json(table, order, item);
    // One bad record discards the whole list, including those already read, so the caller gets a
    // complete list or an error. An empty array gives an empty list.
    if (!record) return Result::failure(std::move(record).error());
    list.push_back(std::move(record).value());
  }
  return list;
}

// The overloads take non-const references, so each binds only to its exact type and a bool cannot
// slip into the integer or double version. Moving spares a copy of long texts when the record is
// no longer needed.
inline json to_value(std::string& s, bool steal) { return steal ? json(std::move(s)) : json(s); }
inline json to_value(std::optional<std::string>& s, bool steal) {
  // An absent text is written as null instead of being left out, so the written object holds a key
  // for every field.
  if (!s) return json(nullptr);
  return steal ? json(std::move(*s)) : json(*s);
}
// Numbers and booleans cost nothing to copy, so the flag is ignored and these members keep their
// values even when stealing.
inline json to_value(std::int64_t& v, bool) { return json(v); }
inline json to_value(double& v, bool) { return json(v); }
inline json to_value(bool& v, bool) { return json(v); }

// Writes every field of the record. With `steal`, the record's texts are moved into the
// result; the caller then owns a record whose texts are unspecified.
template <class R, std::size_t N>
json to_json(const Table<R, N>& table, const std::array<std::size_t, N>& order, R& record, bool steal) {
  json result(json::value_t::object);
  auto& object = result.get_ref<json::object_t&>();
  // Visiting the keys in ascending order puts each new entry at the end of the map, where the hint
  // is exact. Another order would give the same object, only with slower insertions.
  for (std::size_t i : order) {
    const auto& field = table.fields[i];
    std::visit(
        [&](auto ptr) { object.emplace_hint(object.end(), std::string(field.key), to_value(record.*ptr, steal)); },
        field.member);
  }
  return result;
}

// The size must equal the number of rows. An extra row does not compile, but a missing one does,
// and leaves a last field with an empty key and a null member pointer. Adding a field therefore
// means raising the count too.
inline constexpr Table<Client, 10> kClient{"struct Client",
                                           {{{"id", &Client::id},
                                             {"name", &Client::name},
                                             {"contactPerson", &Client::contactPerson},
                                             {"phone", &Client::phone},
                                             {"email", &Client::email},
                                             {"address", &Client::address},
                                             {"cifNif", &Client::cifNif},
                                             {"notes", &Client::notes},
                                             {"createdAt", &Client::createdAt},
                                             {"updatedAt", &Client::updatedAt}}}};

// In the array form, displayOrder is the third element and updatedAt the sixteenth. A field added
// at the end keeps existing arrays readable, as they are then merely shorter than the table.
inline constexpr Table<Project, 16> kProject{"struct Project",
                                             {{{"id", &Project::id},
                                               {"clientId", &Project::clientId},
                                               {"displayOrder", &Project::displayOrder},
                                               {"name", &Project::name},
                                               {"scaleModel", &Project::scaleModel},
                                               {"dimensions", &Project::dimensions},
                                               {"materials", &Project::materials},
                                               {"colorHex", &Project::colorHex},
                                               {"startDateISO", &Project::startDateISO},
                                               {"deliveryDateISO", &Project::deliveryDateISO},
                                               {"notes", &Project::notes},
                                               {"priority", &Project::priority},
                                               {"status", &Project::status},
                                               {"assignedTo", &Project::assignedTo},
                                               {"createdAt", &Project::createdAt},
                                               {"updatedAt", &Project::updatedAt}}}};

// Positions are particular to a record kind: startDateISO is the fifth element here but the ninth
// in a project, so arrays of the two are not interchangeable.
inline constexpr Table<Task, 12> kTask{"struct Task",
                                       {{{"id", &Task::id},
                                         {"projectId", &Task::projectId},
                                         {"order", &Task::order},
                                         {"title", &Task::title},
                                         {"startDateISO", &Task::startDateISO},
                                         {"endDateISO", &Task::endDateISO},
                                         {"durationDays", &Task::durationDays},
                                         {"memberId", &Task::memberId},
                                         {"status", &Task::status},
                                         {"notes", &Task::notes},
                                         {"createdAt", &Task::createdAt},
                                         {"updatedAt", &Task::updatedAt}}}};

// Written objects follow the sorted keys, not these rows: birthDateISO comes first, then colorHex
// and createdAt, which makes key_order begin 3, 7, 9.
inline constexpr Table<Member, 11> kMember{"struct Member",
                                           {{{"id", &Member::id},
                                             {"name", &Member::name},
                                             {"lastName", &Member::lastName},
                                             {"birthDateISO", &Member::birthDateISO},
                                             {"mobile", &Member::mobile},
                                             {"email", &Member::email},
                                             {"role", &Member::role},
                                             {"colorHex", &Member::colorHex},
                                             {"isActive", &Member::isActive},
                                             {"createdAt", &Member::createdAt},
                                             {"updatedAt", &Member::updatedAt}}}};

// Has no "id" row; projectId leads the array form. An "id" key in an object is skipped like any
// other unknown key.
inline constexpr Table<Budget, 8> kBudget{"struct Budget",
                                          {{{"projectId", &Budget::projectId},
                                            {"budgetStatus", &Budget::budgetStatus},
                                            {"taxRate", &Budget::taxRate},
                                            {"discount", &Budget::discount},
                                            {"validUntil", &Budget::validUntil},
                                            {"notes", &Budget::notes},
                                            {"createdAt", &Budget::createdAt},
                                            {"updatedAt", &Budget::updatedAt}}}};

// `concept` is a C++20 keyword, hence the member's trailing underscore; the JSON key stays
// "concept". The subtotal is read and written as given, without being compared with quantity and
// unitPrice.
inline constexpr Table<BudgetLine, 10> kBudgetLine{"struct BudgetLine",
                                                   {{{"id", &BudgetLine::id},
                                                     {"projectId", &BudgetLine::projectId},
                                                     {"order", &BudgetLine::order},
                                                     {"concept", &BudgetLine::concept_},
                                                     {"quantity", &BudgetLine::quantity},
                                                     {"unitPrice", &BudgetLine::unitPrice},
                                                     {"subtotal", &BudgetLine::subtotal},
                                                     {"notes", &BudgetLine::notes},
                                                     {"createdAt", &BudgetLine::createdAt},
                                                     {"updatedAt", &BudgetLine::updatedAt}}}};

}  // namespace tessel::record_fields
