#pragma once

#include <optional>
#include <string>

#include "base/lock_file_data.hpp"

namespace tessel {

// The core's file-access error. Its display text is the Spanish message the user sees.
struct FileError {
  enum class Kind { NotFound, PermissionDenied, Locked, Corrupt, Io };

  Kind kind = Kind::Io;
  std::optional<LockFileData> holder;  // Locked only; none when the holder's file gave no record
  std::string text;                    // Corrupt and Io only

  static FileError not_found() { return {Kind::NotFound, std::nullopt, {}}; }
  static FileError permission_denied() { return {Kind::PermissionDenied, std::nullopt, {}}; }
  static FileError locked(std::optional<LockFileData> holder) { return {Kind::Locked, std::move(holder), {}}; }
  static FileError corrupt(std::string text) { return {Kind::Corrupt, std::nullopt, std::move(text)}; }
  static FileError io(std::string text) { return {Kind::Io, std::nullopt, std::move(text)}; }
};

// "Archivo no encontrado", "Sin permisos para acceder al archivo", "Archivo bloqueado",
// "Archivo corrupto: {}", "Error de E/S: {}".
std::string file_error_text(const FileError& error);

}  // namespace tessel
