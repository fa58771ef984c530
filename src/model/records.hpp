#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessel {

// The records of a workspace, as the core reads them from JSON and stores them in the
// data file. Field names are the JSON keys; the member initialisers are the values a
// record takes when its JSON form leaves a key out. The core checks shapes only: it keeps
// whatever texts and numbers it is given (the interface normalises before every save).

// A customer of the workshop; projects name it by `id` in `clientId`.
struct Client {
  std::string id;
  std::string name;
  std::string contactPerson;
  std::string phone;
  std::string email;
  std::string address;
  std::string cifNif;
  std::string notes;
  std::string createdAt;
  std::string updatedAt;

  bool operator==(const Client&) const = default;
};

// One commissioned piece for a client.
struct Project {
  std::string id;
  std::string clientId;
  std::int64_t displayOrder = 0;  // manual position from 1; 0 means none
  std::string name;
  std::string scaleModel;
  std::string dimensions;
  std::string materials;
  std::string colorHex;
  std::string startDateISO;
  std::string deliveryDateISO;
  std::string notes;
  std::optional<std::string> priority;  // none: no priority
  std::string status = "pending";
  std::optional<std::string> assignedTo;  // member id, none: nobody
  std::string createdAt;
  std::string updatedAt;

  bool operator==(const Project&) const = default;
};

// One step of a project.
struct Task {
  std::string id;
  std::string projectId;
  std::int64_t order = 0;
  std::string title;
  std::string startDateISO;
  std::string endDateISO;
  std::int64_t durationDays = 0;
  std::string memberId;  // empty: nobody
  std::string status = "pendiente";
  std::string notes;
  std::string createdAt;
  std::string updatedAt;

  bool operator==(const Task&) const = default;
};

// An employee of the workshop.
struct Member {
  std::string id;
  std::string name;
  std::string lastName;
  std::string birthDateISO;
  std::string mobile;
  std::string email;
  std::string role;
  std::string colorHex;
  bool isActive = true;
  std::string createdAt;
  std::string updatedAt;

  bool operator==(const Member&) const = default;
};

// The budget header of one project; keyed by `projectId`, it has no id of its own.
struct Budget {
  std::string projectId;
  std::string budgetStatus = "draft";
  double taxRate = 21.0;  // VAT percentage
  double discount = 0.0;  // euros off the sum of the lines
  std::optional<std::string> validUntil;
  std::string notes;
  std::string createdAt;
  std::string updatedAt;

  bool operator==(const Budget&) const = default;
};

// One line of a project's budget.
struct BudgetLine {
  std::string id;
  std::string projectId;
  std::int64_t order = 0;
  std::string concept_;  // JSON key `concept`, a reserved word in C++20
  double quantity = 1.0;
  double unitPrice = 0.0;
  double subtotal = 0.0;
  std::string notes;
  std::string createdAt;
  std::string updatedAt;

  bool operator==(const BudgetLine&) const = default;
};

// The six record lists of a workspace, each in the order it was given.
struct WorkspaceData {
  std::vector<Client> clients;
  std::vector<Project> projects;
  std::vector<Task> tasks;
  std::vector<Member> members;
  std::vector<Budget> budgets;
  std::vector<BudgetLine> budgetLines;

  bool operator==(const WorkspaceData&) const = default;
};

// The versioned workspace document. `data` stays a generic JSON value while the document
// is handed on; it is read as a WorkspaceData only when it is saved into the data file.
struct StorageSchema {
  std::uint32_t schemaVersion = 1;
  nlohmann::json data;

  bool operator==(const StorageSchema&) const = default;
};

}  // namespace tessel
