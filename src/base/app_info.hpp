#pragma once

#include <string_view>

namespace tessel {

// The program's identity, shared by the lock file, the window and the update check.
inline constexpr std::string_view kProductName = "Tessel";
inline constexpr std::string_view kAppVersion = "1.6.2";
inline constexpr std::string_view kAppIdentifier = "com.pelmorant.tessel";

}  // namespace tessel
