#include "model/save_call_reader.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <simdjson.h>

#include "base/json_read_error.hpp"
#include "model/record_fields.hpp"

namespace tessel {

namespace {

namespace rf = record_fields;
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// Every function answers false as soon as the call is anything but the plain case; the
// caller then reads it the ordinary way, which gives the exact refusal or reading.

bool fit(element value, std::string& out) {
  std::string_view text;
  if (value.get_string().get(text)) return false;
  out.assign(text);
  return true;
}

bool fit(element value, std::optional<std::string>& out) {
  if (value.is_null()) {
    out.reset();
    return true;
  }
  std::string_view text;
  if (value.get_string().get(text)) return false;
  out.emplace(text);
  return true;
}

bool fit(element value, std::int64_t& out) {
  // A JSON integer only, within range; simdjson reads a non-negative integer above the
  // signed range as unsigned, and get_int64 then refuses it.
  const element_type type = value.type();
  if (type != element_type::INT64 && type != element_type::UINT64) return false;
  return !value.get_int64().get(out);
}

bool fit(element value, double& out) {
  if (!value.is_number()) return false;
  return !value.get_double().get(out);
}

bool fit(element value, bool& out) { return !value.get_bool().get(out); }

// The field of a record's table that a key names, or N.
template <class R, std::size_t N>
std::size_t field_index(const rf::Table<R, N>& table, std::string_view key) {
  for (std::size_t i = 0; i < N; ++i) {
    if (table.fields[i].key == key) return i;
  }
  return N;
}

template <class R, std::size_t N>
bool read_record(const rf::Table<R, N>& table, element value, R& record, bool& complete) {
  object fields;
  if (value.get_object().get(fields)) return false;
  static_assert(N <= 32);
  std::uint32_t seen = 0;
  for (auto [key, field_value] : fields) {
    const std::size_t i = field_index(table, key);
    if (i == N) return false;            // a key no field has: the ordinary reader skips it
    if (seen & (1u << i)) return false;  // repeated: the ordinary reader refuses the call
    seen |= 1u << i;
    const bool ok = std::visit([&](auto ptr) { return fit(field_value, record.*ptr); }, table.fields[i].member);
    if (!ok) return false;
  }
  if (seen != (std::uint32_t{1} << N) - 1) complete = false;
  return true;
}

template <class R, std::size_t N>
bool read_list(const rf::Table<R, N>& table, element value, std::vector<R>& out, bool& complete) {
  simdjson::dom::array items;
  if (value.get_array().get(items)) return false;
  out.reserve(items.size());
  for (element item : items) {
    R record{};
    if (!read_record(table, item, record, complete)) return false;
    out.push_back(std::move(record));
  }
  return true;
}

bool read_data(element value, WorkspaceData& data, bool& complete) {
  object lists;
  if (value.get_object().get(lists)) return false;
  unsigned seen = 0;
  for (auto [key, list] : lists) {
    unsigned bit;
    bool ok;
    if (key == "clients")
      bit = 1, ok = !(seen & bit) && read_list(rf::kClient, list, data.clients, complete);
    else if (key == "projects")
      bit = 2, ok = !(seen & bit) && read_list(rf::kProject, list, data.projects, complete);
    else if (key == "tasks")
      bit = 4, ok = !(seen & bit) && read_list(rf::kTask, list, data.tasks, complete);
    else if (key == "members")
      bit = 8, ok = !(seen & bit) && read_list(rf::kMember, list, data.members, complete);
    else if (key == "budgets")
      bit = 16, ok = !(seen & bit) && read_list(rf::kBudget, list, data.budgets, complete);
    else if (key == "budgetLines")
      bit = 32, ok = !(seen & bit) && read_list(rf::kBudgetLine, list, data.budgetLines, complete);
    else
      return false;
    if (!ok) return false;
    seen |= bit;
  }
  if (seen != 63) complete = false;
  return true;
}

bool read_schema(element value, SaveCall& call) {
  object schema;
  if (value.get_object().get(schema)) return false;
  bool version = false, data = false;
  for (auto [key, member] : schema) {
    if (key == "schemaVersion" && !version) {
      std::uint64_t v = 0;
      const element_type type = member.type();
      if (type != element_type::INT64 && type != element_type::UINT64) return false;
      if (member.get_uint64().get(v) || v > std::numeric_limits<std::uint32_t>::max()) return false;
      call.schemaVersion = static_cast<std::uint32_t>(v);
      version = true;
    } else if (key == "data" && !data) {
      call.complete = true;
      if (!read_data(member, call.data, call.complete)) return false;
      data = true;
    } else {
      return false;
    }
  }
  return version && data;
}

// The parser of this thread, kept with its buffers from one call to the next: a save call
// runs to tens of megabytes, and filling that much fresh memory again on every save costs
// more than the parse itself.
simdjson::dom::parser* reused_parser(std::size_t size) {
  thread_local simdjson::dom::parser parser;
  if (parser.max_depth() != kMaxJsonDepth || parser.capacity() < size) {
    if (parser.allocate(std::max(size, parser.capacity()), kMaxJsonDepth)) return nullptr;
  }
  return &parser;
}

// `padded`: the text is followed by at least SIMDJSON_PADDING bytes that may be read.
std::optional<SaveCall> read_save_call(std::string_view text, bool padded) {
  // Only a call that names the save can take this way; looking at its first bytes spares
  // every other call the parse.
  if (text.find("\"workspace_save_schema\"") == std::string_view::npos) return std::nullopt;
  simdjson::dom::parser* parser = reused_parser(text.size());
  if (!parser) return std::nullopt;
  element root;
  if (parser->parse(text.data(), text.size(), !padded).get(root)) return std::nullopt;
  object call_object;
  if (root.get_object().get(call_object)) return std::nullopt;
  SaveCall call;
  bool named = false, read = false;
  for (auto [key, value] : call_object) {
    if (key == "cmd" && !named) {
      std::string_view name;
      if (value.get_string().get(name) || name != "workspace_save_schema") return std::nullopt;
      named = true;
    } else if (key == "args" && !read) {
      object args;
      if (value.get_object().get(args) || args.size() != 1) return std::nullopt;
      element schema;
      if (args["schema"].get(schema) || !read_schema(schema, call)) return std::nullopt;
      read = true;
    } else {
      return std::nullopt;
    }
  }
  if (!named || !read) return std::nullopt;
  return call;
}

}  // namespace

std::optional<SaveCall> read_save_call(std::string_view text) { return read_save_call(text, false); }

std::optional<SaveCall> read_save_call(const std::string& text) {
  return read_save_call(text, text.capacity() - text.size() >= simdjson::SIMDJSON_PADDING);
}

}  // namespace tessel
