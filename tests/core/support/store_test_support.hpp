#pragma once

// Helpers for tests of the data file: a raw SQLite handle for fixtures and checks made
// behind the store's back, and a small complete workspace document.

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/records.hpp"

namespace tessel::testing {

// A plain connection with no store logic: runs fixture SQL and reads single values.
class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& path) {
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  }
  ~RawDb() { sqlite3_close_v2(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Runs a batch; returns SQLite's message on failure, "" on success.
  std::string exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return "";
    std::string text = message ? message : "error";
    sqlite3_free(message);
    return text;
  }

  // The first column of every row, as text ("NULL" for NULL).
  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> values;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return {"prepare failed"};
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(stmt, 0);
      values.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    sqlite3_finalize(stmt);
    return values;
  }

  std::string value(const std::string& sql) {
    auto values = column(sql);
    return values.empty() ? "<no row>" : values.front();
  }

 private:
  sqlite3* db_ = nullptr;
};

// A workspace with one record of every kind and a few awkward values.
inline nlohmann::json sample_data() {
  return nlohmann::json::parse(R"({
    "clients": [
      {"id": "c1", "name": "Ana Ñúñez", "contactPerson": "", "phone": "600 000 000", "email": "ana@example.com",
       "address": "Calle Mayor 1", "cifNif": "B12345678", "notes": "línea 1\nlínea 2",
       "createdAt": "2024-01-01T10:00:00.000Z", "updatedAt": "2024-01-02T10:00:00.000Z", "unknown": true}
    ],
    "projects": [
      {"id": "p1", "clientId": "c1", "displayOrder": 1, "name": "Galeón", "scaleModel": "1:72",
       "dimensions": "60x20x45", "materials": "madera", "colorHex": "#112233", "startDateISO": "2024-02-01",
       "deliveryDateISO": "2024-06-30", "notes": "", "priority": "urgent", "status": "in_progress",
       "assignedTo": "m1", "createdAt": "2024-01-05T00:00:00.000Z", "updatedAt": "2024-01-05T00:00:00.000Z"},
      {"id": "p2", "clientId": "c1", "name": "Faro", "priority": "", "assignedTo": null,
       "createdAt": "2024-01-06T00:00:00.000Z", "updatedAt": "2024-01-06T00:00:00.000Z"}
    ],
    "tasks": [
      {"id": "t1", "projectId": "p1", "order": -3, "title": "Casco", "startDateISO": "2024-02-01",
       "endDateISO": "2024-02-10", "durationDays": 10, "memberId": "nobody", "status": "en_curso",
       "notes": "n", "createdAt": "2024-01-05T00:00:00.000Z", "updatedAt": "2024-01-05T00:00:00.000Z"}
    ],
    "members": [
      {"id": "m1", "name": "Eva", "lastName": "Sanz", "birthDateISO": "1990-05-01", "mobile": "611",
       "email": "eva@example.com", "role": "Pintora", "colorHex": "#3b82f6", "isActive": false,
       "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z"}
    ],
    "budgets": [
      {"projectId": "p1", "budgetStatus": "sent", "taxRate": 10, "discount": 12.5, "validUntil": "2024-03-01",
       "notes": "", "createdAt": "2024-01-05T00:00:00.000Z", "updatedAt": "2024-01-05T00:00:00.000Z"}
    ],
    "budgetLines": [
      {"id": "l1", "projectId": "p1", "order": 1, "concept": "Madera de nogal", "quantity": 2.5,
       "unitPrice": 19.99, "subtotal": 49.98, "notes": "", "createdAt": "2024-01-05T00:00:00.000Z",
       "updatedAt": "2024-01-05T00:00:00.000Z"}
    ]
  })");
}

}  // namespace tessel::testing
