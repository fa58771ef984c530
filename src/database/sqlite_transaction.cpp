#include "database/sqlite_transaction.hpp"

#include <sqlite3.h>

#include <utility>

namespace tessel {

Expected<Transaction, StoreError> Transaction::begin(Connection& connection) {
  if (auto begun = connection.execute("BEGIN DEFERRED"); !begun) {
    return Expected<Transaction, StoreError>::failure(std::move(begun).error());
  }
  return Transaction(connection);
}

Transaction::Transaction(Transaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)), finished_(std::exchange(other.finished_, true)) {}

Transaction::~Transaction() {
  if (!finished_) rollback();
}

Status<StoreError> Transaction::commit() {
  if (auto committed = connection_->execute("COMMIT"); !committed) return committed;
  finished_ = true;
  return success<StoreError>();
}

void Transaction::rollback() noexcept {
  // A failed statement may already have ended the transaction (SQLite rolls back by
  // itself on some I/O errors); only an open one is rolled back.
  if (connection_ && connection_->in_transaction()) {
    sqlite3_exec(connection_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  finished_ = true;
}

}  // namespace tessel
