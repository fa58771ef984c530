#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/file_error.hpp"
#include "base/lock_file_data.hpp"
#include "model/workspace_document.hpp"

namespace tessel {

enum class WorkspaceStatus { Ok, NotFound, Permission, Blocked, Corrupt, Error };

// Who holds a foreign lock, as the user is shown it (the owner token stays hidden).
struct LockInfo {
  std::string username;
  std::string hostname;
  std::string timestamp;
  std::string appVersion;
  std::uint32_t pid = 0;
};

struct BackupInfo {
  std::string path;
  std::string folder;
  std::string createdAt;
  bool automatic = false;
};

// The answer of every workspace command; failures travel inside it.
struct WorkspaceSnapshot {
  std::string config_db_path;   // config.dbPath: the configured data path as the command saw it
  std::string current_db_path;  // the data file the answer is about
  WorkspaceStatus status = WorkspaceStatus::Ok;
  std::optional<std::string> status_message;
  std::optional<LockInfo> lock_info;
  // The document as records, shared by the answer and the copy kept as the last snapshot:
  // a large document is held once, and never as a generic JSON value.
  std::shared_ptr<const WorkspaceDocument> schema;
  // Set by a save whose call held every list and field: the document read back is, record
  // for record, the one the call sent. Not part of the snapshot's text; a caller that still
  // holds what it sent may take that as the answer's document.
  bool schema_as_sent = false;
};

const char* workspace_status_text(WorkspaceStatus status);
nlohmann::json workspace_status_to_json(WorkspaceStatus status);
nlohmann::json lock_info_to_json(const LockInfo& info);
nlohmann::json backup_info_to_json(const BackupInfo& info);
nlohmann::json snapshot_to_json(const WorkspaceSnapshot& snapshot);

// The answers as compact JSON text, written straight from the records with their keys in
// the listed order: a snapshot's `config`, `currentDbPath`, `status`, `statusMessage`,
// `lockInfo`, `schema`; LockInfo's `username`, `hostname`, `timestamp`, `appVersion`, `pid`;
// BackupInfo's `path`, `folder`, `createdAt`, `automatic`.
std::string snapshot_to_text(const WorkspaceSnapshot& snapshot);
std::string backup_info_to_text(const BackupInfo& info);

// Stands in for a holder whose lock file gave no record.
LockFileData placeholder_lock_record();
LockInfo lock_info_from_lock(const LockFileData& record);

WorkspaceSnapshot snapshot_from_error(const std::string& configured_path, const std::string& current_path,
                                      const FileError& error);

}  // namespace tessel
