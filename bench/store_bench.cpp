// Times the store's whole-workspace save and load against a baseline measured in the same
// run: the same rows written with plain prepared statements in one transaction, and read
// back with plain SELECTs (the same queries and orders) into the same records, with no
// checks. Prints each timing as a ratio of store to baseline, and the peak memory.
//
// The store's save does more than the baseline by its contract: it empties the tables and
// reads the whole file back after the commit. Save and load are the record forms the
// commands use (save_workspace_document, load_workspace_document); the "json" column times
// load_workspace, which also builds the document's generic JSON value, for comparison.
//
// The "replace" column times the save the session makes when every client and project gets
// a new id (the children follow them) on a file holding the old document: the save that
// writes only the changed rows, given what the file is known to hold. Its baseline is the
// whole save of the same document onto the same file. With --unindexed the same replace is
// also timed on a file whose child columns carry no index, as files were written before
// they did (a single timed round: it grows with parents times children).
//
// Times are the CPU time of the running thread, so that other processes competing for the
// machine stretch neither side; waiting for the disk is left out of both alike. With
// --wall they are wall-clock times instead, as the end-to-end benchmark (e2e.mjs) compares
// them with the driver's round trips; --json prints one JSON object per size for it, and
// --sizes=N,N,... chooses the sizes. Each
// figure is the median of several rounds (the first argument, 5 by default), after one
// round that warms up and is not counted. The allocator is told to keep freed memory
// rather than hand it back to the system, so that every round after the first reuses it:
// the figures then compare the work each side does, not how often the kernel has to
// supply fresh zeroed pages (which on a virtual machine can cost more than the work).

#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/file_error.hpp"
#include "database/data_file.hpp"
#include "database/table_readers.hpp"
#include "database/workspace_store.hpp"
#include "model/workspace_data_json.hpp"

namespace {

using namespace tessel;
bool g_wall = false;

struct Clock {
  using time_point = double;  // milliseconds of this thread's CPU time (or wall time, --wall)
  static time_point now() {
    timespec t{};
    clock_gettime(g_wall ? CLOCK_MONOTONIC : CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }
};

class Ids {
 public:
  explicit Ids(std::uint64_t seed = 42) : rng_(seed) {}
  std::string next() {
    static const char* hex = "0123456789abcdef";
    std::string id(36, '-');
    for (int i = 0; i < 36; ++i) {
      if (i == 8 || i == 13 || i == 18 || i == 23) continue;
      id[i] = hex[rng_() & 15];
    }
    return id;
  }

 private:
  std::mt19937_64 rng_;
};

std::string stamp(std::size_t n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "2024-%02zu-%02zuT%02zu:%02zu:00.000Z", 1 + n % 12, 1 + n % 28, n % 24, n % 60);
  return buf;
}

// About `records` records: per client 5 projects, each with 10 tasks, 5 budget lines and
// a budget; and 20 members.
WorkspaceData make_workspace(std::size_t records) {
  Ids ids;
  WorkspaceData d;
  std::size_t n = 0;
  for (int m = 0; m < 20; ++m) {
    Member member;
    member.id = ids.next();
    member.name = "Empleado " + std::to_string(m);
    member.lastName = "Apellido";
    member.email = "empleado@example.com";
    member.colorHex = "#3b82f6";
    member.createdAt = member.updatedAt = stamp(n++);
    d.members.push_back(member);
  }
  const std::size_t clients = std::max<std::size_t>(1, (records - 20) / 86);
  for (std::size_t c = 0; c < clients; ++c) {
    Client client;
    client.id = ids.next();
    client.name = "Cliente " + std::to_string(c);
    client.contactPerson = "Persona de contacto";
    client.phone = "600 000 000";
    client.email = "cliente@example.com";
    client.address = "Calle Mayor 1, Madrid";
    client.cifNif = "B12345678";
    client.createdAt = client.updatedAt = stamp(n++);
    d.clients.push_back(client);
    for (int p = 0; p < 5; ++p) {
      Project project;
      project.id = ids.next();
      project.clientId = client.id;
      project.displayOrder = static_cast<std::int64_t>(c * 5 + p + 1);
      project.name = "Proyecto " + std::to_string(p);
      project.scaleModel = "1:72";
      project.materials = "madera, latón";
      project.colorHex = "#112233";
      project.startDateISO = "2024-02-01";
      project.deliveryDateISO = "2024-06-30";
      project.priority = "normal";
      project.assignedTo = d.members[p].id;
      project.createdAt = project.updatedAt = stamp(n++);
      d.projects.push_back(project);
      Budget budget;
      budget.projectId = project.id;
      budget.validUntil = "2024-03-01";
      budget.createdAt = budget.updatedAt = stamp(n++);
      d.budgets.push_back(budget);
      for (int t = 0; t < 10; ++t) {
        Task task;
        task.id = ids.next();
        task.projectId = project.id;
        task.order = t + 1;
        task.title = "Tarea " + std::to_string(t);
        task.startDateISO = "2024-02-01";
        task.endDateISO = "2024-02-10";
        task.durationDays = 10;
        task.memberId = d.members[t % 20].id;
        task.notes = "Notas de la tarea";
        task.createdAt = task.updatedAt = stamp(n++);
        d.tasks.push_back(task);
      }
      for (int l = 0; l < 5; ++l) {
        BudgetLine line;
        line.id = ids.next();
        line.projectId = project.id;
        line.order = l + 1;
        line.concept_ = "Concepto " + std::to_string(l);
        line.quantity = 2;
        line.unitPrice = 19.99;
        line.subtotal = 39.98;
        line.createdAt = line.updatedAt = stamp(n++);
        d.budgetLines.push_back(line);
      }
    }
  }
  return d;
}

// The same workspace with a new id for every client and project, the records that name them
// following along.
WorkspaceData with_new_parent_ids(const WorkspaceData& d) {
  Ids ids(7);
  WorkspaceData out = d;
  std::unordered_map<std::string, std::string> renamed;
  for (auto& client : out.clients) client.id = renamed[client.id] = ids.next();
  for (auto& project : out.projects) {
    project.clientId = renamed.at(project.clientId);
    project.id = renamed[project.id] = ids.next();
  }
  for (auto& budget : out.budgets) budget.projectId = renamed.at(budget.projectId);
  for (auto& task : out.tasks) task.projectId = renamed.at(task.projectId);
  for (auto& line : out.budgetLines) line.projectId = renamed.at(line.projectId);
  return out;
}

std::size_t count(const WorkspaceData& d) {
  return d.clients.size() + d.projects.size() + d.tasks.size() + d.members.size() + d.budgets.size() +
         d.budgetLines.size();
}

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(1);
  }
}

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

// --- the baseline: plain statements, no checks -------------------------------------------

struct Prepared {
  sqlite3_stmt* stmt = nullptr;
  Prepared(sqlite3* db, const char* sql) { check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK, sql); }
  ~Prepared() { sqlite3_finalize(stmt); }
  void text(int i, const std::string& s) {
    sqlite3_bind_text(stmt, i, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  void opt(int i, const std::optional<std::string>& s) { s ? text(i, *s) : (void)sqlite3_bind_null(stmt, i); }
  void run() {
    check(sqlite3_step(stmt) == SQLITE_DONE, "insert");
    sqlite3_reset(stmt);
  }
};

void baseline_save(sqlite3* db, const WorkspaceData& d) {
  exec(db, "BEGIN");
  {
    Prepared c(db,
               "INSERT INTO clients (id, name, contact_person, phone, email, address, cif_nif, notes, created_at, "
               "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    for (const auto& r : d.clients) {
      c.text(1, r.id), c.text(2, r.name), c.text(3, r.contactPerson), c.text(4, r.phone), c.text(5, r.email);
      c.text(6, r.address), c.text(7, r.cifNif), c.text(8, r.notes), c.text(9, r.createdAt), c.text(10, r.updatedAt);
      c.run();
    }
    Prepared p(db,
               "INSERT INTO projects (id, client_id, display_order, name, scale_model, dimensions, materials, "
               "color_hex, start_date, delivery_date, notes, priority, status, assigned_to, created_at, updated_at) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
    for (const auto& r : d.projects) {
      p.text(1, r.id), p.text(2, r.clientId), sqlite3_bind_int64(p.stmt, 3, r.displayOrder), p.text(4, r.name);
      p.text(5, r.scaleModel), p.text(6, r.dimensions), p.text(7, r.materials), p.text(8, r.colorHex);
      p.text(9, r.startDateISO), p.text(10, r.deliveryDateISO), p.text(11, r.notes), p.opt(12, r.priority);
      p.text(13, r.status), p.opt(14, r.assignedTo), p.text(15, r.createdAt), p.text(16, r.updatedAt);
      p.run();
    }
    Prepared b(db,
               "INSERT INTO budgets (project_id, budget_status, tax_rate, discount, valid_until, notes, "
               "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    for (const auto& r : d.budgets) {
      b.text(1, r.projectId), b.text(2, r.budgetStatus), sqlite3_bind_double(b.stmt, 3, r.taxRate);
      sqlite3_bind_double(b.stmt, 4, r.discount), b.opt(5, r.validUntil), b.text(6, r.notes);
      b.text(7, r.createdAt), b.text(8, r.updatedAt);
      b.run();
    }
    Prepared m(db,
               "INSERT INTO members (id, name, last_name, birth_date, mobile, email, role, color_hex, is_active, "
               "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    for (const auto& r : d.members) {
      m.text(1, r.id), m.text(2, r.name), m.text(3, r.lastName), m.text(4, r.birthDateISO), m.text(5, r.mobile);
      m.text(6, r.email), m.text(7, r.role), m.text(8, r.colorHex), sqlite3_bind_int64(m.stmt, 9, r.isActive);
      m.text(10, r.createdAt), m.text(11, r.updatedAt);
      m.run();
    }
    Prepared t(db,
               "INSERT INTO tasks (id, project_id, task_order, title, start_date, end_date, duration_days, "
               "member_id, status, notes, created_at, updated_at) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    for (const auto& r : d.tasks) {
      t.text(1, r.id), t.text(2, r.projectId), sqlite3_bind_int64(t.stmt, 3, r.order), t.text(4, r.title);
      t.text(5, r.startDateISO), t.text(6, r.endDateISO), sqlite3_bind_int64(t.stmt, 7, r.durationDays);
      t.text(8, r.memberId), t.text(9, r.status), t.text(10, r.notes), t.text(11, r.createdAt), t.text(12, r.updatedAt);
      t.run();
    }
    Prepared l(db,
               "INSERT INTO budget_lines (id, project_id, line_order, concept, quantity, unit_price, subtotal, "
               "notes, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    for (const auto& r : d.budgetLines) {
      l.text(1, r.id), l.text(2, r.projectId), sqlite3_bind_int64(l.stmt, 3, r.order), l.text(4, r.concept_);
      sqlite3_bind_double(l.stmt, 5, r.quantity), sqlite3_bind_double(l.stmt, 6, r.unitPrice);
      sqlite3_bind_double(l.stmt, 7, r.subtotal), l.text(8, r.notes), l.text(9, r.createdAt), l.text(10, r.updatedAt);
      l.run();
    }
  }
  exec(db, "COMMIT");
}

std::string col(sqlite3_stmt* s, int i) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
  return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

std::optional<std::string> opt_col(sqlite3_stmt* s, int i) {
  if (sqlite3_column_type(s, i) == SQLITE_NULL) return std::nullopt;
  return col(s, i);
}

template <class R, class Read>
void select_all(sqlite3* db, const char* sql, std::vector<R>& out, Read read) {
  sqlite3_stmt* s = nullptr;
  check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK, sql);
  while (sqlite3_step(s) == SQLITE_ROW) {
    R r;
    read(s, r);
    out.push_back(std::move(r));
  }
  sqlite3_finalize(s);
}

WorkspaceData baseline_load(sqlite3* db) {
  WorkspaceData d;
  select_all(
      db,
      "SELECT id, name, contact_person, phone, email, address, cif_nif, notes, created_at, updated_at FROM clients "
      "ORDER BY name COLLATE NOCASE ASC, created_at ASC",
      d.clients, [](sqlite3_stmt* s, Client& r) {
        r.id = col(s, 0), r.name = col(s, 1), r.contactPerson = col(s, 2), r.phone = col(s, 3);
        r.email = col(s, 4), r.address = col(s, 5), r.cifNif = col(s, 6), r.notes = col(s, 7);
        r.createdAt = col(s, 8), r.updatedAt = col(s, 9);
      });
  select_all(db,
             "SELECT id, client_id, display_order, name, scale_model, dimensions, materials, color_hex, start_date, "
             "delivery_date, notes, priority, status, assigned_to, created_at, updated_at FROM projects "
             "ORDER BY CASE WHEN display_order > 0 THEN 0 ELSE 1 END, display_order ASC, created_at ASC",
             d.projects, [](sqlite3_stmt* s, Project& r) {
               r.id = col(s, 0), r.clientId = col(s, 1), r.displayOrder = sqlite3_column_int64(s, 2),
               r.name = col(s, 3);
               r.scaleModel = col(s, 4), r.dimensions = col(s, 5), r.materials = col(s, 6), r.colorHex = col(s, 7);
               r.startDateISO = col(s, 8), r.deliveryDateISO = col(s, 9), r.notes = col(s, 10);
               r.priority = opt_col(s, 11), r.status = col(s, 12), r.assignedTo = opt_col(s, 13);
               r.createdAt = col(s, 14), r.updatedAt = col(s, 15);
             });
  select_all(db,
             "SELECT id, project_id, task_order, title, start_date, end_date, duration_days, member_id, status, notes, "
             "created_at, updated_at FROM tasks ORDER BY project_id COLLATE NOCASE ASC, task_order ASC, created_at ASC",
             d.tasks, [](sqlite3_stmt* s, Task& r) {
               r.id = col(s, 0), r.projectId = col(s, 1), r.order = sqlite3_column_int64(s, 2), r.title = col(s, 3);
               r.startDateISO = col(s, 4), r.endDateISO = col(s, 5), r.durationDays = sqlite3_column_int64(s, 6);
               r.memberId = col(s, 7), r.status = col(s, 8), r.notes = col(s, 9), r.createdAt = col(s, 10);
               r.updatedAt = col(s, 11);
             });
  select_all(
      db,
      "SELECT id, name, last_name, birth_date, mobile, email, role, color_hex, is_active, created_at, updated_at "
      "FROM members ORDER BY last_name COLLATE NOCASE ASC, name COLLATE NOCASE ASC, created_at ASC",
      d.members, [](sqlite3_stmt* s, Member& r) {
        r.id = col(s, 0), r.name = col(s, 1), r.lastName = col(s, 2), r.birthDateISO = col(s, 3);
        r.mobile = col(s, 4), r.email = col(s, 5), r.role = col(s, 6), r.colorHex = col(s, 7);
        r.isActive = sqlite3_column_int64(s, 8) != 0, r.createdAt = col(s, 9), r.updatedAt = col(s, 10);
      });
  select_all(db,
             "SELECT project_id, budget_status, tax_rate, discount, valid_until, notes, created_at, updated_at "
             "FROM budgets ORDER BY created_at ASC",
             d.budgets, [](sqlite3_stmt* s, Budget& r) {
               r.projectId = col(s, 0), r.budgetStatus = col(s, 1), r.taxRate = sqlite3_column_double(s, 2);
               r.discount = sqlite3_column_double(s, 3), r.validUntil = opt_col(s, 4), r.notes = col(s, 5);
               r.createdAt = col(s, 6), r.updatedAt = col(s, 7);
             });
  select_all(
      db,
      "SELECT id, project_id, line_order, concept, quantity, unit_price, subtotal, notes, created_at, updated_at "
      "FROM budget_lines ORDER BY project_id COLLATE NOCASE ASC, line_order ASC, created_at ASC",
      d.budgetLines, [](sqlite3_stmt* s, BudgetLine& r) {
        r.id = col(s, 0), r.projectId = col(s, 1), r.order = sqlite3_column_int64(s, 2), r.concept_ = col(s, 3);
        r.quantity = sqlite3_column_double(s, 4), r.unitPrice = sqlite3_column_double(s, 5);
        r.subtotal = sqlite3_column_double(s, 6), r.notes = col(s, 7), r.createdAt = col(s, 8);
        r.updatedAt = col(s, 9);
      });
  return d;
}

// --- measuring --------------------------------------------------------------------------

double ms_since(Clock::time_point start) { return Clock::now() - start; }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

Connection fresh_file(const std::filesystem::path& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix, ec);
  auto opened = open_connection(path);
  check(opened.ok(), "open");
  return std::move(opened).value();
}

// A file holding `data`, and what the session then knows it to hold.
KnownContent stored_file(Connection& c, const WorkspaceData& data) {
  auto stored = save_stored_document(c, WorkspaceDocument{1, data}, nullptr);
  check(stored.ok() && stored.value().data_version.has_value(), "save of the old document");
  return KnownContent{std::make_shared<const WorkspaceDocument>(std::move(stored).value().document),
                      *stored.value().data_version};
}

double timed_save(Connection& c, const WorkspaceData& data, const KnownContent* known) {
  WorkspaceDocument copy{1, data};
  const auto start = Clock::now();
  auto saved = save_stored_document(c, std::move(copy), known);
  const double ms = ms_since(start);
  check(saved.ok() && count(saved.value().document.data) == count(data), "save of the new document");
  return ms;
}

long peak_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const auto folder = std::filesystem::temp_directory_path() / "tessel-bench-store";
  std::filesystem::create_directories(folder);
  const auto path = folder / "bench.tessel";
  const auto replace_path = folder / "replace.tessel";
  int rounds = 5;
  bool as_json = false;
  bool unindexed = false;
  std::vector<std::size_t> sizes{1000, 10000, 100000};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--wall")
      g_wall = true;
    else if (arg == "--unindexed")
      unindexed = true;
    else if (arg == "--json")
      as_json = true;
    else if (arg.starts_with("--sizes=")) {
      sizes.clear();
      for (std::size_t at = 8; at < arg.size();) {
        const std::size_t comma = std::min(arg.find(',', at), arg.size());
        sizes.push_back(std::stoul(arg.substr(at, comma - at)));
        at = comma + 1;
      }
    } else
      rounds = std::max(1, std::atoi(arg.c_str()));
  }
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);

  if (!as_json) {
    std::printf("%9s %9s %9s %6s %9s %9s %6s %9s %6s %10s %9s %6s", "records", "save ms", "base ms", "ratio",
                "load ms", "base ms", "ratio", "json ms", "ratio", "replace ms", "whole ms", "ratio");
    if (unindexed) std::printf(" %10s %6s", "unidx ms", "ratio");
    std::printf(" %9s\n", "peak MiB");
  }
  for (std::size_t size : sizes) {
    const WorkspaceData data = make_workspace(size);
    const WorkspaceData renamed = with_new_parent_ids(data);
    std::vector<double> save, base_save, load, base_load, rows, replace, whole, unindexed_replace;
    for (int round = 0; round <= rounds; ++round) {
      const bool counted = round > 0;
      {
        Connection c = fresh_file(path);
        const auto start = Clock::now();
        baseline_save(c.handle(), data);
        if (counted) base_save.push_back(ms_since(start));
      }
      Connection c = fresh_file(path);
      {
        WorkspaceDocument copy{1, data};
        const auto start = Clock::now();
        auto saved = save_workspace_document(c, std::move(copy));
        if (counted) save.push_back(ms_since(start));
        check(saved.ok(), "save_workspace");
      }
      {
        const auto start = Clock::now();
        const WorkspaceData plain = baseline_load(c.handle());
        if (counted) base_load.push_back(ms_since(start));
        check(count(plain) == count(data), "baseline load");
      }
      {
        const auto start = Clock::now();
        auto loaded = load_workspace_document(c);
        if (counted) load.push_back(ms_since(start));
        check(loaded.ok() && count(loaded.value().data) == count(data), "load_workspace_document");
      }
      {
        const auto start = Clock::now();
        auto loaded = load_workspace(c);
        if (counted) rows.push_back(ms_since(start));
        check(loaded.ok(), "load_workspace");
      }
      {
        Connection r = fresh_file(replace_path);
        const KnownContent known = stored_file(r, data);
        const double ms = timed_save(r, renamed, &known);
        if (counted) replace.push_back(ms);
      }
      {
        Connection r = fresh_file(replace_path);
        (void)stored_file(r, data);
        const double ms = timed_save(r, renamed, nullptr);
        if (counted) whole.push_back(ms);
      }
      if (unindexed && round == 1) {
        Connection r = fresh_file(replace_path);
        check(r.execute("DROP INDEX projects_client_id; DROP INDEX tasks_project_id; "
                        "DROP INDEX budget_lines_project_id;")
                  .ok(),
              "drop the child indexes");
        const KnownContent known = stored_file(r, data);
        unindexed_replace.push_back(timed_save(r, renamed, &known));
      }
    }
    const double s = median(save), bs = median(base_save), l = median(load), bl = median(base_load), r = median(rows);
    const double re = median(replace), wh = median(whole);
    const double peak = static_cast<double>(peak_kib()) / 1024.0;
    if (as_json) {
      std::printf(
          "{\"records\":%zu,\"save\":%.2f,\"baseSave\":%.2f,\"load\":%.2f,\"baseLoad\":%.2f,\"rows\":%.2f,"
          "\"replace\":%.2f,\"wholeReplace\":%.2f,\"peakMiB\":%.1f}\n",
          count(data), s, bs, l, bl, r, re, wh, peak);
    } else {
      std::printf("%9zu %9.1f %9.1f %6.2f %9.1f %9.1f %6.2f %9.1f %6.2f %10.1f %9.1f %6.2f", count(data), s, bs,
                  s / bs, l, bl, l / bl, r, r / bl, re, wh, re / wh);
      if (unindexed) std::printf(" %10.1f %6.2f", unindexed_replace[0], unindexed_replace[0] / wh);
      std::printf(" %9.1f\n", peak);
    }
    std::fflush(stdout);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}
