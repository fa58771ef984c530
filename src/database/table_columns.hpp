/*
 * Compile-time descriptions of six tables, so that the load templates need no code per record
 * type. A load prepares `select_sql`, finds each `name` in its result once, then for each cell
 * lets the member pointer pick the C++ type, checks the stored value and puts it in the record, or
 * under `key` in a JSON object. The SQL texts and the column list are separate literals that the
 * compiler doesn't compare, so adding a column means changing the SELECT, INSERT, UPDATE, list and
 * count N together. A listed name that the SELECT lacks fails the load before its first row is
 * read.
 */
#pragma once

// How each table's columns map to the record fields, and the fixed SQL that reads and
// writes them. Columns are listed in the schema's order, which is also the order of the
// SELECT columns and of the INSERT parameters ?1..?N. Private to src/database.
//
// NULL rule: a `required` column fails the load on NULL; any other column reads NULL as
// the field's default (the record's member initialiser): empty text, no value for an
// optional text, 0, "pending", 21.0 and so on.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "model/records.hpp"

namespace tessel::store_detail {

// Visiting this variant gives the loaders the field's type at compile time, and a record field of
// a type not listed here doesn't compile. The loaders' type branches end in a catch-all that
// handles integers, so a new alternative needs its own branch in each of them.
template <class R>
using FieldPtr =
    std::variant<std::string R::*, std::optional<std::string> R::*, std::int64_t R::*, double R::*, bool R::*>;

// One entry serves both the record load and the JSON load. R is part of the type, so a column of
// one table can't point into another table's record.
template <class R>
struct Column {
  // Matched exactly against the SELECT's result columns, so reading follows the name and not the
  // position in the list.
  const char* name;  // the column
  // The JSON load sorts a table's cells by this key and appends them in that order. Keys must be
  // unique within a table: of two equal ones, only the first would reach the object.
  const char* key;   // the record field's JSON key
  // The field's type decides which stored kinds pass: text needs valid UTF-8 Text, a double takes
  // Real or Integer, and integers and booleans take Integer only. A stored integer 21 in a double
  // field reads as 21.0 but marks the load as not exact, since writing it back would store a Real.
  FieldPtr<R> field;
  // Concerns NULL alone: empty text or 0 in a required column still loads.
  bool required;
};

// The first column is the table's key: the record's id (a budget's project id).
template <class R, std::size_t N>
struct TableSpec {
  // Also joined unquoted into the row-count query, so it must be a plain identifier.
  const char* name;
  // The row order here becomes the order of the loaded list, as the loaders don't sort afterwards.
  // Columns are named one by one, so an extra column in the data file doesn't disturb reading; it
  // only makes the load count as not exact.
  const char* select_sql;
  // The entry at index i belongs to parameter ?i+1, so a project's name, at index 3, is ?4.
  // Swapping two entries of the same type without changing this text would store each value in the
  // other's column with no error.
  const char* insert_sql;
  // The numbers match those of the INSERT, so one order of binding suits both. A key with no row
  // changes nothing and is not an SQL error.
  const char* update_sql;  // every other column by the key, ?1 the key, ?2..?N the others
  const char* delete_sql;  // one row by its key, ?1
  std::array<Column<R>, N> columns;
};

// One NULL in such a column fails the whole load, not just its row.
constexpr bool kRequired = true;
constexpr bool kDefault = false;

// NOCASE folds only ASCII letters: "acme" and "Acme" tie and `created_at` decides, while "É" and
// "é" stay apart.
inline constexpr TableSpec<Client, 10> kClientsTable{
    "clients",
    "SELECT id, name, contact_person, phone, email, address, cif_nif, notes, created_at, updated_at "
    "FROM clients ORDER BY name COLLATE NOCASE ASC, created_at ASC",
    "INSERT INTO clients (id, name, contact_person, phone, email, address, cif_nif, notes, created_at, updated_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
    "UPDATE clients SET name = ?2, contact_person = ?3, phone = ?4, email = ?5, address = ?6, cif_nif = ?7, "
    "notes = ?8, created_at = ?9, updated_at = ?10 WHERE id = ?1",
    "DELETE FROM clients WHERE id = ?1",
    {{{"id", "id", &Client::id, kRequired},
      {"name", "name", &Client::name, kRequired},
      {"contact_person", "contactPerson", &Client::contactPerson, kDefault},
      {"phone", "phone", &Client::phone, kDefault},
      {"email", "email", &Client::email, kDefault},
      {"address", "address", &Client::address, kDefault},
      {"cif_nif", "cifNif", &Client::cifNif, kDefault},
      {"notes", "notes", &Client::notes, kDefault},
      {"created_at", "createdAt", &Client::createdAt, kRequired},
      {"updated_at", "updatedAt", &Client::updatedAt, kRequired}}}};

// Positive `display_order` values come first, ascending; zero, negative and NULL ones follow,
// because NULL > 0 isn't true and falls to the ELSE. Values 3, NULL, 0, 1, -1 are read as 1, 3,
// NULL, -1, 0.
inline constexpr TableSpec<Project, 16> kProjectsTable{
    "projects",
    "SELECT id, client_id, display_order, name, scale_model, dimensions, materials, color_hex, start_date, "
    "delivery_date, notes, priority, status, assigned_to, created_at, updated_at FROM projects "
    "ORDER BY CASE WHEN display_order > 0 THEN 0 ELSE 1 END, display_order ASC, created_at ASC",
    "INSERT INTO projects (id, client_id, display_order, name, scale_model, dimensions, materials, color_hex, "
    "start_date, delivery_date, notes, priority, status, assigned_to, created_at, updated_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)",
    "UPDATE projects SET client_id = ?2, display_order = ?3, name = ?4, scale_model = ?5, dimensions = ?6, "
    "materials = ?7, color_hex = ?8, start_date = ?9, delivery_date = ?10, notes = ?11, priority = ?12, status = ?13, "
    "assigned_to = ?14, created_at = ?15, updated_at = ?16 WHERE id = ?1",
    "DELETE FROM projects WHERE id = ?1",
    {{{"id", "id", &Project::id, kRequired},
      {"client_id", "clientId", &Project::clientId, kRequired},
      {"display_order", "displayOrder", &Project::displayOrder, kDefault},
      {"name", "name", &Project::name, kRequired},
      {"scale_model", "scaleModel", &Project::scaleModel, kDefault},
      {"dimensions", "dimensions", &Project::dimensions, kDefault},
      {"materials", "materials", &Project::materials, kDefault},
      {"color_hex", "colorHex", &Project::colorHex, kDefault},
      {"start_date", "startDateISO", &Project::startDateISO, kDefault},
      {"delivery_date", "deliveryDateISO", &Project::deliveryDateISO, kDefault},
      {"notes", "notes", &Project::notes, kDefault},
      {"priority", "priority", &Project::priority, kDefault},
      {"status", "status", &Project::status, kDefault},
      {"assigned_to", "assignedTo", &Project::assignedTo, kDefault},
      {"created_at", "createdAt", &Project::createdAt, kRequired},
      {"updated_at", "updatedAt", &Project::updatedAt, kRequired}}}};

// Rows arrive grouped by project, then by `task_order`. Unlike a project's status, a task's may
// not be NULL. ORDER is an SQL keyword, hence a column name that differs from the key "order".
inline constexpr TableSpec<Task, 12> kTasksTable{
    "tasks",
    "SELECT id, project_id, task_order, title, start_date, end_date, duration_days, member_id, status, notes, "
    "created_at, updated_at FROM tasks ORDER BY project_id COLLATE NOCASE ASC, task_order ASC, created_at ASC",
    "INSERT INTO tasks (id, project_id, task_order, title, start_date, end_date, duration_days, member_id, status, "
    "notes, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
    "UPDATE tasks SET project_id = ?2, task_order = ?3, title = ?4, start_date = ?5, end_date = ?6, "
    "duration_days = ?7, member_id = ?8, status = ?9, notes = ?10, created_at = ?11, updated_at = ?12 WHERE id = ?1",
    "DELETE FROM tasks WHERE id = ?1",
    {{{"id", "id", &Task::id, kRequired},
      {"project_id", "projectId", &Task::projectId, kRequired},
      {"task_order", "order", &Task::order, kRequired},
      {"title", "title", &Task::title, kRequired},
      {"start_date", "startDateISO", &Task::startDateISO, kDefault},
      {"end_date", "endDateISO", &Task::endDateISO, kDefault},
      {"duration_days", "durationDays", &Task::durationDays, kDefault},
      {"member_id", "memberId", &Task::memberId, kDefault},
      {"status", "status", &Task::status, kRequired},
      {"notes", "notes", &Task::notes, kDefault},
      {"created_at", "createdAt", &Task::createdAt, kRequired},
      {"updated_at", "updatedAt", &Task::updatedAt, kRequired}}}};

// SQLite sorts NULL lowest, so members with no `last_name` come first. `is_active` reads any
// non-zero integer as true, but a 2 makes the load not exact, because writing the record back
// would store 1.
inline constexpr TableSpec<Member, 11> kMembersTable{
    "members",
    "SELECT id, name, last_name, birth_date, mobile, email, role, color_hex, is_active, created_at, updated_at "
    "FROM members ORDER BY last_name COLLATE NOCASE ASC, name COLLATE NOCASE ASC, created_at ASC",
    "INSERT INTO members (id, name, last_name, birth_date, mobile, email, role, color_hex, is_active, created_at, "
    "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
    "UPDATE members SET name = ?2, last_name = ?3, birth_date = ?4, mobile = ?5, email = ?6, role = ?7, "
    "color_hex = ?8, is_active = ?9, created_at = ?10, updated_at = ?11 WHERE id = ?1",
    "DELETE FROM members WHERE id = ?1",
    {{{"id", "id", &Member::id, kRequired},
      {"name", "name", &Member::name, kRequired},
      {"last_name", "lastName", &Member::lastName, kDefault},
      {"birth_date", "birthDateISO", &Member::birthDateISO, kDefault},
      {"mobile", "mobile", &Member::mobile, kDefault},
      {"email", "email", &Member::email, kDefault},
      {"role", "role", &Member::role, kDefault},
      {"color_hex", "colorHex", &Member::colorHex, kDefault},
      {"is_active", "isActive", &Member::isActive, kRequired},
      {"created_at", "createdAt", &Member::createdAt, kRequired},
      {"updated_at", "updatedAt", &Member::updatedAt, kRequired}}}};

// A project has at most one budget: a second record for the same project replaces the
// first, every column but the key taken from the later record.
inline constexpr TableSpec<Budget, 8> kBudgetsTable{
    "budgets",
    "SELECT project_id, budget_status, tax_rate, discount, valid_until, notes, created_at, updated_at "
    "FROM budgets ORDER BY created_at ASC",
    "INSERT INTO budgets (project_id, budget_status, tax_rate, discount, valid_until, notes, created_at, updated_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
    "ON CONFLICT(project_id) DO UPDATE SET budget_status = excluded.budget_status, tax_rate = excluded.tax_rate, "
    "discount = excluded.discount, valid_until = excluded.valid_until, notes = excluded.notes, "
    "created_at = excluded.created_at, updated_at = excluded.updated_at",
    "UPDATE budgets SET budget_status = ?2, tax_rate = ?3, discount = ?4, valid_until = ?5, notes = ?6, "
    "created_at = ?7, updated_at = ?8 WHERE project_id = ?1",
    "DELETE FROM budgets WHERE project_id = ?1",
    {{{"project_id", "projectId", &Budget::projectId, kRequired},
      {"budget_status", "budgetStatus", &Budget::budgetStatus, kDefault},
      {"tax_rate", "taxRate", &Budget::taxRate, kDefault},
      {"discount", "discount", &Budget::discount, kDefault},
      {"valid_until", "validUntil", &Budget::validUntil, kDefault},
      {"notes", "notes", &Budget::notes, kDefault},
      {"created_at", "createdAt", &Budget::createdAt, kRequired},
      {"updated_at", "updatedAt", &Budget::updatedAt, kRequired}}}};

// `subtotal` is stored and read as its own value, not computed from quantity and unit price in
// this SQL. The member is `concept_` because `concept` is a C++20 keyword; the column and the JSON
// key keep the plain word.
inline constexpr TableSpec<BudgetLine, 10> kBudgetLinesTable{
    "budget_lines",
    "SELECT id, project_id, line_order, concept, quantity, unit_price, subtotal, notes, created_at, updated_at "
    "FROM budget_lines ORDER BY project_id COLLATE NOCASE ASC, line_order ASC, created_at ASC",
    "INSERT INTO budget_lines (id, project_id, line_order, concept, quantity, unit_price, subtotal, notes, "
    "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
    "UPDATE budget_lines SET project_id = ?2, line_order = ?3, concept = ?4, quantity = ?5, unit_price = ?6, "
    "subtotal = ?7, notes = ?8, created_at = ?9, updated_at = ?10 WHERE id = ?1",
    "DELETE FROM budget_lines WHERE id = ?1",
    {{{"id", "id", &BudgetLine::id, kRequired},
      {"project_id", "projectId", &BudgetLine::projectId, kRequired},
      {"line_order", "order", &BudgetLine::order, kRequired},
      {"concept", "concept", &BudgetLine::concept_, kRequired},
      {"quantity", "quantity", &BudgetLine::quantity, kDefault},
      {"unit_price", "unitPrice", &BudgetLine::unitPrice, kDefault},
      {"subtotal", "subtotal", &BudgetLine::subtotal, kDefault},
      {"notes", "notes", &BudgetLine::notes, kDefault},
      {"created_at", "createdAt", &BudgetLine::createdAt, kRequired},
      {"updated_at", "updatedAt", &BudgetLine::updatedAt, kRequired}}}};

}  // namespace tessel::store_detail
