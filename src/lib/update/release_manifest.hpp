#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace tessel::update {

// What this running program is, as the release feed needs to know it.
struct RunningBuild {
  std::string version;      // "1.6.2"
  std::string target;       // "linux"
  std::string arch;         // "x86_64"
  std::string bundle_type;  // "bin" or "appimage"
};

// A newer release the feed offers for this platform.
struct ReleaseOffer {
  std::string current_version;
  std::string version;
  std::optional<std::string> date;
  std::optional<std::string> body;
  std::string platform;  // "linux-x86_64": the platform this program runs on
  std::string url;
  std::string signature;  // Base64 of the release's signature file
};

// This program's build; "appimage" only when the program runs from the AppImage that
// $APPIMAGE names (see own_appimage).
RunningBuild running_build(std::string version);

// The feed's address with "{{current_version}}", "{{target}}", "{{arch}}" and "{{bundle_type}}" filled.
std::string fill_endpoint(std::string_view endpoint, const RunningBuild& build);

// Semantic versions (major.minor.patch, optional leading "v" and pre-release); nullopt when either
// is not a version.
std::optional<int> compare_versions(std::string_view a, std::string_view b);

// Reads the feed's answer: 204 means no update; another 2xx carries the manifest; only a version
// strictly newer than the running one, with an entry for this platform, is offered.
Expected<std::optional<ReleaseOffer>> read_release_answer(long status, std::string_view body,
                                                          const RunningBuild& build);

}  // namespace tessel::update
