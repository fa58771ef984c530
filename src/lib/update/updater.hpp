#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "lib/update/https_fetch.hpp"
#include "lib/update/program_file.hpp"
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

// The trusted comment a release's signature must carry: "tessel <version> <platform>", so that a
// signature says which release it is and cannot pass an old or foreign file off as the one
// announced.
std::string release_comment(const std::string& version, const std::string& platform);

// Downloads the offered release and accepts its bytes only when their signature verifies against
// the configured key and its trusted comment names the announced version and this platform.
// Finished is sent only for accepted bytes.
Expected<std::vector<std::uint8_t>> download_release(const UpdaterSettings& settings, const ReleaseOffer& offer,
                                                     const std::function<void(const DownloadEvent&)>& on_event);

// Puts verified bytes in place of `target` atomically: written beside it, flushed, made
// executable, then renamed over it, so the old program stays whole until the new one is in place.
Status<> install_release(const std::vector<std::uint8_t>& verified_bytes, const std::filesystem::path& target);

}  // namespace tessel::update
