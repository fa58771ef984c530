#include "database/workspace_changes.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "database/row_binding.hpp"
#include "database/sqlite_statement.hpp"
#include "database/table_columns.hpp"

namespace tessel {

using namespace store_detail;

namespace {

template <class R, std::size_t N>
const std::string& key_of(const TableSpec<R, N>& table, const R& record) {
  return record.*std::get<std::string R::*>(table.columns[0].field);
}

// What one table needs: the records to insert, to update and to delete, by address.
template <class R>
struct TableChanges {
  std::vector<const R*> inserts;
  std::vector<const R*> updates;
  std::vector<const R*> deletes;
};

// Matches the document's records with the known ones by key. False when a key repeats
// within the document.
template <class R, std::size_t N>
bool find_changes(const TableSpec<R, N>& table, const std::vector<R>& known, const std::vector<R>& document,
                  TableChanges<R>& changes) {
  std::unordered_map<std::string_view, std::size_t> known_at;
  known_at.reserve(known.size());
  for (std::size_t i = 0; i < known.size(); ++i) known_at.emplace(key_of(table, known[i]), i);
  std::vector<bool> matched(known.size(), false);
  std::unordered_set<std::string_view> added;
  for (const R& record : document) {
    const std::string& key = key_of(table, record);
    if (auto found = known_at.find(key); found != known_at.end()) {
      if (matched[found->second]) return false;
      matched[found->second] = true;
      if (!(record == known[found->second])) changes.updates.push_back(&record);
    } else {
      if (!added.insert(key).second) return false;
      changes.inserts.push_back(&record);
    }
  }
  for (std::size_t i = 0; i < known.size(); ++i) {
    if (!matched[i]) changes.deletes.push_back(&known[i]);
  }
  return true;
}

// The parents the foreign keys of the data file ask for: a project's client, and the
// project of every task, budget and budget line.
bool parents_present(const WorkspaceData& d) {
  std::unordered_set<std::string_view> clients, projects;
  clients.reserve(d.clients.size());
  projects.reserve(d.projects.size());
  for (const Client& c : d.clients) clients.insert(c.id);
  for (const Project& p : d.projects) {
    if (!clients.contains(p.clientId)) return false;
    projects.insert(p.id);
  }
  auto in_projects = [&](const auto& list) {
    for (const auto& record : list) {
      if (!projects.contains(record.projectId)) return false;
    }
    return true;
  };
  return in_projects(d.tasks) && in_projects(d.budgets) && in_projects(d.budgetLines);
}

template <class R>
std::size_t rows_to_write(const TableChanges<R>& changes) {
  return changes.inserts.size() + changes.updates.size() + changes.deletes.size();
}

// A row written on its own (looked up by key, its indexes kept) costs about twice what one
// row of the whole rewrite does, which inserts in order after emptying each table in one
// statement. Below a few thousand rows either way is quick, and the changed rows are kept.
bool cheaper_whole(std::size_t changed_rows, std::size_t document_rows) {
  constexpr std::size_t kAlwaysByRow = 2000;
  return changed_rows > kAlwaysByRow && changed_rows * 2 > document_rows;
}

template <class R, std::size_t N>
Status<StoreError> run_each(Connection& connection, const char* sql, const TableSpec<R, N>& table,
                            const std::vector<const R*>& records, bool key_only) {
  if (records.empty()) return success<StoreError>();
  auto prepared = Statement::prepare(connection, sql);
  if (!prepared) return Status<StoreError>::failure(std::move(prepared).error());
  Statement& statement = prepared.value();
  for (const R* record : records) {
    auto bound =
        key_only ? statement.bind_borrowed_text(1, key_of(table, *record)) : bind_record(statement, table, *record);
    if (!bound) return bound;
    if (auto done = run_bound(statement); !done) return done;
  }
  return success<StoreError>();
}

template <class R, std::size_t N>
Status<StoreError> write_rows(Connection& connection, const TableSpec<R, N>& table, const TableChanges<R>& changes) {
  if (auto done = run_each(connection, table.update_sql, table, changes.updates, false); !done) return done;
  return run_each(connection, table.insert_sql, table, changes.inserts, false);
}

template <class R, std::size_t N>
Status<StoreError> delete_rows(Connection& connection, const TableSpec<R, N>& table, const TableChanges<R>& changes) {
  return run_each(connection, table.delete_sql, table, changes.deletes, true);
}

}  // namespace

Expected<bool, StoreError> write_changed_rows(Connection& connection, const WorkspaceData& known,
                                              const WorkspaceData& document) {
  using Result = Expected<bool, StoreError>;
  if (!parents_present(document)) return false;
  TableChanges<Client> clients;
  TableChanges<Project> projects;
  TableChanges<Task> tasks;
  TableChanges<Member> members;
  TableChanges<Budget> budgets;
  TableChanges<BudgetLine> lines;
  if (!find_changes(kClientsTable, known.clients, document.clients, clients) ||
      !find_changes(kProjectsTable, known.projects, document.projects, projects) ||
      !find_changes(kTasksTable, known.tasks, document.tasks, tasks) ||
      !find_changes(kMembersTable, known.members, document.members, members) ||
      !find_changes(kBudgetsTable, known.budgets, document.budgets, budgets) ||
      !find_changes(kBudgetLinesTable, known.budgetLines, document.budgetLines, lines)) {
    return false;
  }
  const std::size_t changed_rows = rows_to_write(clients) + rows_to_write(projects) + rows_to_write(tasks) +
                                   rows_to_write(members) + rows_to_write(budgets) + rows_to_write(lines);
  const std::size_t document_rows = document.clients.size() + document.projects.size() + document.tasks.size() +
                                    document.members.size() + document.budgets.size() + document.budgetLines.size();
  if (cheaper_whole(changed_rows, document_rows)) return false;
  // Parents are written before their children and children deleted before their parents,
  // so that no statement leaves a row naming a missing parent: a task moved to a new
  // project finds it there, and a project goes only once its old tasks have.
  Status<StoreError> done = success<StoreError>();
  if (!(done = write_rows(connection, kClientsTable, clients)) ||
      !(done = write_rows(connection, kProjectsTable, projects)) ||
      !(done = write_rows(connection, kBudgetsTable, budgets)) ||
      !(done = write_rows(connection, kMembersTable, members)) ||
      !(done = write_rows(connection, kTasksTable, tasks)) ||
      !(done = write_rows(connection, kBudgetLinesTable, lines)) ||
      !(done = delete_rows(connection, kTasksTable, tasks)) ||
      !(done = delete_rows(connection, kBudgetLinesTable, lines)) ||
      !(done = delete_rows(connection, kBudgetsTable, budgets)) ||
      !(done = delete_rows(connection, kProjectsTable, projects)) ||
      !(done = delete_rows(connection, kClientsTable, clients)) ||
      !(done = delete_rows(connection, kMembersTable, members))) {
    return Result::failure(std::move(done).error());
  }
  return true;
}

}  // namespace tessel
