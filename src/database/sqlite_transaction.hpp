#pragma once

#include "base/result.hpp"
#include "database/sqlite_connection.hpp"
#include "database/store_error.hpp"

namespace tessel {

// A DEFERRED transaction that is rolled back when dropped unless it was committed, so
// every early return of a failed operation leaves the data file as it was. Statements
// that ran inside it should be dropped (or reset) before it.
class Transaction {
 public:
  static Expected<Transaction, StoreError> begin(Connection& connection);

  ~Transaction();
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Commits. On failure the transaction stays owned and is rolled back when dropped.
  Status<StoreError> commit();

 private:
  explicit Transaction(Connection& connection) : connection_(&connection) {}
  // Rolls back if the connection is still inside a transaction; failures are ignored.
  void rollback() noexcept;
  Connection* connection_ = nullptr;
  bool finished_ = false;
};

}  // namespace tessel
