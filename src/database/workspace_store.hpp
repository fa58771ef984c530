#pragma once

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

}  // namespace tessel
