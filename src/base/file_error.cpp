/*
 * Turns a file error's kind into its Spanish message, adding the error's own text only for corrupt
 * files and I/O errors.
 */
#include "base/file_error.hpp"

namespace tessel {

std::string file_error_text(const FileError& error) {
  switch (error.kind) {
    case FileError::Kind::NotFound: return "Archivo no encontrado";
    case FileError::Kind::PermissionDenied: return "Sin permisos para acceder al archivo";
    case FileError::Kind::Locked: return "Archivo bloqueado";
    case FileError::Kind::Corrupt: return "Archivo corrupto: " + error.text;
    case FileError::Kind::Io: return "Error de E/S: " + error.text;
  }
  // Reached only if kind holds no named enumerator.
  return "Error de E/S: " + error.text;
}

}  // namespace tessel
