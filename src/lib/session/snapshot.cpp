/*
 * Turns session results into what the interface receives: status names, JSON values and compact
 * JSON text, and turns a FileError into a snapshot that carries the failure. snapshot_to_text lays
 * out a snapshot and snapshot_to_json parses that text back, so the two share one form. A lock
 * holder passes from LockFileData through lock_info_from_lock, which leaves the owner token
 * behind, before it enters a snapshot.
 */
#include "lib/session/snapshot.hpp"

#include "base/time_text.hpp"
#include "lib/session/lock_file.hpp"
#include "platform/clock_text.hpp"
#include "platform/platform.hpp"

namespace tessel {

const char* workspace_status_text(WorkspaceStatus status) {
  switch (status) {
    case WorkspaceStatus::Ok: return "ok";
    case WorkspaceStatus::NotFound: return "not_found";
    case WorkspaceStatus::Permission: return "permission";
    case WorkspaceStatus::Blocked: return "blocked";
    case WorkspaceStatus::Corrupt: return "corrupt";
    case WorkspaceStatus::Error: return "error";
  }
  // Reached only by a value outside the enum, such as one made by a cast.
  return "error";
}

nlohmann::json workspace_status_to_json(WorkspaceStatus status) { return workspace_status_text(status); }

nlohmann::json lock_info_to_json(const LockInfo& info) {
  return {{"username", info.username},
          {"hostname", info.hostname},
          {"timestamp", info.timestamp},
          {"appVersion", info.appVersion},
          {"pid", info.pid}};
}

nlohmann::json backup_info_to_json(const BackupInfo& info) {
  return {{"path", info.path}, {"folder", info.folder}, {"createdAt", info.createdAt}, {"automatic", info.automatic}};
}

// The document exists here as text and as JSON values at once, so a large one is better answered
// with snapshot_to_text.
nlohmann::json snapshot_to_json(const WorkspaceSnapshot& s) { return nlohmann::json::parse(snapshot_to_text(s)); }

namespace {

void write_lock_info(JsonText& out, const LockInfo& info) {
  out.raw("{");
  // The flag marks the first key of an object; a key added in front of this one has to take it
  // over.
  out.key("username", true);
  out.string(info.username);
  out.key("hostname");
  out.string(info.hostname);
  out.key("timestamp");
  out.string(info.timestamp);
  out.key("appVersion");
  out.string(info.appVersion);
  out.key("pid");
  out.unsigned_integer(info.pid);
  out.raw("}");
}

}  // namespace

std::string snapshot_to_text(const WorkspaceSnapshot& s) {
  JsonText out;
  // Room for the document and for what goes around it, here and in the command's answer,
  // so that the text of a large document is written, and answered, without being copied.
  if (s.schema) platform::reserve_large_text(out.out(), workspace_document_text_size(*s.schema) + 64 * 1024);
  out.raw("{");
  out.key("config", true);
  out.raw("{");
  out.key("dbPath", true);
  out.string(s.config_db_path);
  out.raw("}");
  out.key("currentDbPath");
  out.string(s.current_db_path);
  out.key("status");
  out.string(workspace_status_text(s.status));
  // An absent message, holder or document is written as null, so all six top-level keys are
  // present whatever the status.
  out.key("statusMessage");
  if (s.status_message)
    out.string(*s.status_message);
  else
    out.null();
  out.key("lockInfo");
  if (s.lock_info)
    write_lock_info(out, *s.lock_info);
  else
    out.null();
  out.key("schema");
  if (s.schema)
    write_workspace_document(out, *s.schema);
  else
    out.null();
  out.raw("}");
  return out.take();
}

std::string backup_info_to_text(const BackupInfo& info) {
  JsonText out;
  out.raw("{");
  out.key("path", true);
  out.string(info.path);
  out.key("folder");
  out.string(info.folder);
  out.key("createdAt");
  out.string(info.createdAt);
  out.key("automatic");
  out.boolean(info.automatic);
  out.raw("}");
  return out.take();
}

LockFileData placeholder_lock_record() {
  // The time is that of this call, since the holder's own time is not known.
  return LockFileData{"desconocido", "desconocido", now_rfc3339(), "desconocida", 0, ""};
}

LockInfo lock_info_from_lock(const LockFileData& r) {
  // Values go in by position: host becomes hostname and acquired becomes timestamp. Four of the
  // five are strings, so reordering LockInfo's fields would still compile and show them in the
  // wrong places.
  return LockInfo{r.username, r.host, r.acquired, r.appVersion, r.pid};
}

// Leaves schema null, so a failure carries no document, and fills lock_info only for Locked.
WorkspaceSnapshot snapshot_from_error(const std::string& configured_path, const std::string& current_path,
                                      const FileError& error) {
  WorkspaceSnapshot s;
  s.config_db_path = configured_path;
  s.current_db_path = current_path;
  switch (error.kind) {
    case FileError::Kind::NotFound:
      s.status = WorkspaceStatus::NotFound;
      s.status_message = "No encontrado";
      break;
    case FileError::Kind::PermissionDenied:
      s.status = WorkspaceStatus::Permission;
      s.status_message = "Sin permisos";
      break;
    case FileError::Kind::Locked: {
      // The message and lock_info are built from this one record, so the user sees the same holder
      // in both even when the error brought none.
      LockFileData holder = error.holder ? *error.holder : placeholder_lock_record();
      s.status = WorkspaceStatus::Blocked;
      s.status_message = lock_in_use_message(holder);
      s.lock_info = lock_info_from_lock(holder);
      break;
    }
    case FileError::Kind::Corrupt:
      s.status = WorkspaceStatus::Corrupt;
      s.status_message = "Archivo corrupto: " + error.text;
      break;
    case FileError::Kind::Io:
      // An unreachable share must reach the interface with its own text, not as a generic error.
      s.status = WorkspaceStatus::Permission;
      s.status_message = error.text;
      break;
  }
  return s;
}

}  // namespace tessel
