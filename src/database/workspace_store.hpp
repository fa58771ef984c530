#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/file_error.hpp"
#include "base/result.hpp"
#include "database/sqlite_connection.hpp"
#include "model/records.hpp"
#include "model/workspace_document.hpp"

namespace tessel {

// Reads the whole workspace out of an open data file: the stored version and every
// table, each in the load's order, with `data` written as a complete WorkspaceData (all
// six keys, every record with all its keys). Reads only. Any failure is Corrupt.
Expected<StorageSchema, FileError> load_workspace(Connection& connection);

// Replaces the data file's whole content with the document in one transaction, then
// returns the document as read back from the file (load_workspace), not the one given.
//
// `data` is first read as a WorkspaceData; a refusal is Corrupt with the reader's message
// and nothing is written. Failures of the transaction's own steps (begin, the version,
// the deletes, commit) are Io; a failing insert (a repeated id, a parent missing from the
// document) is Corrupt with SQLite's message. Whatever fails, the transaction is rolled
// back and the file keeps exactly its previous content, version included.
//
// The caller must have exclusive use of the connection for the whole call.
Expected<StorageSchema, FileError> save_workspace(Connection& connection, const StorageSchema& schema);

// The same two, on the document held as records: the load reads the tables straight into
// records, and the save writes records that were read already and answers the records
// read back after the commit. The commands use these; the records given to the save are
// dropped after the commit, so that the read-back can reuse their memory.
Expected<WorkspaceDocument, FileError> load_workspace_document(Connection& connection);
Expected<WorkspaceDocument, FileError> save_workspace_document(Connection& connection, WorkspaceDocument document);

// A document as read back from its data file, and whether the next save may trust it.
struct StoredDocument {
  WorkspaceDocument document;
  // SQLite's data version of the connection that read the document, when the document is
  // exactly what the file held then (see load_workspace_records); nullopt otherwise.
  std::optional<std::int64_t> data_version;
  // For a save asked to compare: the document read back is, record for record, the one the
  // save was given.
  bool same_as_given = false;
};

// What a session's connection knows its data file to hold: the document last read back
// through it, and the data version at that time. Another connection's commit changes the
// data version; this connection's own commits do not.
struct KnownContent {
  std::shared_ptr<const WorkspaceDocument> document;
  std::int64_t data_version = 0;
};

// SQLite's data version of the connection: it changes when another connection commits.
Expected<std::int64_t, StoreError> read_data_version(Connection& connection);

// load_workspace_document, with the data version of an exact read.
Expected<StoredDocument, FileError> load_stored_document(Connection& connection);

// save_workspace_document, writing only the rows that changed when it can: when `known` is
// given and, inside the save's transaction, the file still holds it (no other connection has
// committed since), the rows are brought from `known` to the document by write_changed_rows
// instead of being rewritten whole. The file then holds the same rows, the answer is read
// back from it the same way, and every failure rolls back the same way. A document that
// that way cannot take is written whole, as without `known`. With `compare_with_given`, the
// given document is kept until the read-back and compared with it (same_as_given).
Expected<StoredDocument, FileError> save_stored_document(Connection& connection, WorkspaceDocument document,
                                                         const KnownContent* known, bool compare_with_given = false);

}  // namespace tessel
