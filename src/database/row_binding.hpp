#pragma once

// Binding a record's fields as the parameters ?1..?N of a table's statements, in the
// table's column order. Private to src/database.

#include <optional>
#include <string>
#include <type_traits>

#include "database/sqlite_statement.hpp"
#include "database/table_columns.hpp"

namespace tessel::store_detail {

template <class R>
Status<StoreError> bind_cell(Statement& statement, int index, const FieldPtr<R>& field, const R& record) {
  return std::visit(
      [&](auto ptr) {
        const auto& value = record.*ptr;
        using Field = std::remove_cvref_t<decltype(value)>;
        // The record outlives the step and reset that follow, so its texts are lent, not copied.
        if constexpr (std::is_same_v<Field, std::string>)
          return statement.bind_borrowed_text(index, value);
        else if constexpr (std::is_same_v<Field, std::optional<std::string>>) {
          return value ? statement.bind_borrowed_text(index, *value) : statement.bind_null(index);
        } else if constexpr (std::is_same_v<Field, std::int64_t>)
          return statement.bind_int64(index, value);
        else if constexpr (std::is_same_v<Field, double>)
          return statement.bind_double(index, value);
        else
          return statement.bind_int64(index, value ? 1 : 0);
      },
      field);
}

// Binds every column of the record, ?1 to ?N.
template <class R, std::size_t N>
Status<StoreError> bind_record(Statement& statement, const TableSpec<R, N>& table, const R& record) {
  for (std::size_t i = 0; i < N; ++i) {
    if (auto bound = bind_cell(statement, static_cast<int>(i + 1), table.columns[i].field, record); !bound) {
      return bound;
    }
  }
  return success<StoreError>();
}

// Runs a statement whose parameters are bound, to its end, and makes it ready for the next.
inline Status<StoreError> run_bound(Statement& statement) {
  auto stepped = statement.step();
  statement.reset();
  if (!stepped) return Status<StoreError>::failure(std::move(stepped).error());
  return success<StoreError>();
}

}  // namespace tessel::store_detail
