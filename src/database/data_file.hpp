#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "database/sqlite_connection.hpp"
#include "database/store_error.hpp"

namespace tessel {

// Opens (creating it and its folders when missing) the data file at `path`, read-write,
// in multi-thread mode (no per-connection mutex: one thread at a time), with a 5,000 ms
// busy timeout, WAL journaling and foreign keys on, and brings its schema up to date.
// The path is taken as a plain file name: a name beginning "file:" is a file of that name.
// On failure no connection is left open; schema steps already done stay in the file.
Expected<Connection, StoreError> open_connection(const std::filesystem::path& path);

// Looks at an existing data file before anything is written to it, through a read-only
// connection, so that a file that is not ours is refused exactly as it is: another program's
// database, tables of other columns, a write-ahead log left beside it by another database.
// Ours: a database without tables, or one with `clients` and `projects` in which every table
// of ours has the columns the store reads (older files may lack the three project columns
// that `init_schema` adds), and whose quick_check answers "ok".
Status<StoreError> check_data_file(const std::filesystem::path& path);

// Creates the seven tables when missing, seeds `schema_version` '1' when absent, adds
// the columns that older data files lack, and indexes the columns that name a parent
// (`projects.client_id`, `tasks.project_id`, `budget_lines.project_id`) when they are not.
// Changes nothing on an up-to-date file.
Status<StoreError> init_schema(Connection& connection);

// The names of a table's columns, in their order.
Expected<std::vector<std::string>, StoreError> table_column_names(Connection& connection, std::string_view table);

// Runs `add_column_sql` (a fixed ALTER TABLE text) unless `table` already has a column
// named exactly `column`.
Status<StoreError> ensure_column(Connection& connection, std::string_view table, std::string_view column,
                                 const char* add_column_sql);

}  // namespace tessel
