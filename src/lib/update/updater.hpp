#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "lib/update/https_fetch.hpp"
#include "lib/update/release_manifest.hpp"

namespace tessel::update {

// The deployment settings of the self-updater; an empty endpoint means this build has no feed.
struct UpdaterSettings {
  std::string endpoint;
  std::string public_key;  // Base64 of a minisign public-key file
  HttpsOptions https;
};

struct DownloadEvent {
  enum class Kind { Started, Progress, Finished } kind;
  std::optional<std::uint64_t> content_length;  // Started
  std::uint64_t chunk_length = 0;               // Progress
};

// Readies the updater at start-up: its libraries, and a configured feed that is HTTPS. A failure
// stops the start, since the build carries settings the updater cannot use.
Status<> prepare_updater(const UpdaterSettings& settings);

// Asks the feed; nullopt when no newer version exists.
Expected<std::optional<ReleaseOffer>> check_for_update(const UpdaterSettings& settings, const RunningBuild& build);

// Downloads the offered release and accepts its bytes only when their signature verifies against
// the configured key. Finished is sent only for accepted bytes.
Expected<std::vector<std::uint8_t>> download_release(const UpdaterSettings& settings, const ReleaseOffer& offer,
                                                     const std::function<void(const DownloadEvent&)>& on_event);

// The file the update replaces: the AppImage we run from, or our own executable.
Expected<std::filesystem::path> installed_program_path();

// Puts verified bytes in place of `target` atomically: written beside it, flushed, made
// executable, then renamed over it, so the old program stays whole until the new one is in place.
Status<> install_release(const std::vector<std::uint8_t>& verified_bytes, const std::filesystem::path& target);

}  // namespace tessel::update
