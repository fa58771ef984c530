#include "lib/session/snapshot.hpp"

#include "base/time_text.hpp"
#include "lib/session/lock_file.hpp"
#include "platform/clock_text.hpp"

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

nlohmann::json snapshot_to_json(const WorkspaceSnapshot& s) {
  nlohmann::json out = nlohmann::json::object();
  out["config"] = {{"dbPath", s.config_db_path}};
  out["currentDbPath"] = s.current_db_path;
  out["status"] = workspace_status_to_json(s.status);
  out["statusMessage"] = s.status_message ? nlohmann::json(*s.status_message) : nlohmann::json(nullptr);
  out["lockInfo"] = s.lock_info ? lock_info_to_json(*s.lock_info) : nlohmann::json(nullptr);
  out["schema"] = s.schema ? *s.schema : nlohmann::json(nullptr);
  return out;
}

LockFileData placeholder_lock_record() {
  return LockFileData{"desconocido", "desconocido", now_rfc3339(), "desconocida", 0, ""};
}

LockInfo lock_info_from_lock(const LockFileData& r) {
  return LockInfo{r.username, r.host, r.acquired, r.appVersion, r.pid};
}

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
