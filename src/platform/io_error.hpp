#pragma once

#include "base/file_error.hpp"
#include "platform/platform.hpp"

namespace tessel {

// The interface recognises an unreachable share by the words "Verifica que la red esté
// disponible", so this text is fixed.
inline constexpr const char* kNetworkUnavailableText =
    "No se puede acceder al archivo de datos. Verifica que la red esté disponible.";

// An operating-system failure as the user should understand it: an unreachable share,
// a missing file, missing permission, or the system's own description.
FileError classify_io_error(const platform::SysError& error);

}  // namespace tessel
