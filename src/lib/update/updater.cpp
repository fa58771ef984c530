/*
 * Carries an update from the feed to the disk in separate steps that the caller runs in order:
 * prepare_updater once, check_for_update for an offer, download_release for its bytes, and
 * install_release to replace the program. No state is kept here between the steps; the offer and
 * the bytes pass through the caller. Verification happens in download_release alone, so
 * install_release must be given only bytes that it returned.
 */
#include "lib/update/updater.hpp"

#include <string_view>

#include <curl/curl.h>
#include <sodium.h>

#include "base/path_names.hpp"
#include "lib/update/minisign.hpp"
#include "platform/platform.hpp"

namespace tessel::update {

Status<> prepare_updater(const UpdaterSettings& settings) {
  if (sodium_init() < 0) return Status<>::failure("updater: the signature library could not start");
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    return Status<>::failure("updater: the transfer library could not start");
  // An empty endpoint passes, so a build without a feed still starts; check_for_update reports the
  // lack when it is called.
  if (!settings.endpoint.empty() && !settings.endpoint.starts_with("https://"))
    return Status<>::failure("updater: the release address must be HTTPS: " + settings.endpoint);
  return success<std::string>();
}

Expected<std::optional<ReleaseOffer>> check_for_update(const UpdaterSettings& settings, const RunningBuild& build) {
  using R = Expected<std::optional<ReleaseOffer>>;
  if (settings.endpoint.empty()) return R::failure("updater: no release address is configured in this build");
  // Works on a copy so that the 1 MiB limit holds for the manifest only; the release download
  // keeps the configured one.
  HttpsOptions options = settings.https;
  options.max_bytes = 1 << 20;  // a manifest is a few lines
  auto answer = https_get(fill_endpoint(settings.endpoint, build), options);
  if (!answer) return R::failure(answer.error());
  return read_release_answer(answer.value().status, answer.value().body, build);
}

// For example "tessel 1.7.0 linux-x86_64". The signed comment must equal this byte for byte, so a
// change of format makes a build refuse releases signed with the former one.
std::string release_comment(const std::string& version, const std::string& platform) {
  return "tessel " + version + " " + platform;
}

Expected<std::vector<std::uint8_t>> download_release(const UpdaterSettings& settings, const ReleaseOffer& offer,
                                                     const std::function<void(const DownloadEvent&)>& on_event) {
  using R = Expected<std::vector<std::uint8_t>>;
  FetchProgress progress;
  progress.started = [&](std::optional<std::uint64_t> length) {
    // `on_event` may be empty, and calling an empty std::function would throw.
    if (on_event) on_event({DownloadEvent::Kind::Started, length, 0});
  };
  progress.chunk = [&](std::uint64_t n) {
    if (on_event) on_event({DownloadEvent::Kind::Progress, std::nullopt, n});
  };
  auto answer = https_get(offer.url, settings.https, &progress);
  if (!answer) return R::failure(answer.error());
  if (answer.value().status < 200 || answer.value().status > 299)
    return R::failure("the release download answered with status " + std::to_string(answer.value().status));
  const std::string& body = answer.value().body;
  std::vector<std::uint8_t> bytes(body.begin(), body.end());
  auto verified = verify_release(bytes, settings.public_key, offer.signature);
  if (!verified) return R::failure(signature_error_text(verified.error()));
  // A valid signature is not enough: a genuine 1.6.0 file served for an offer of 1.7.0 fails here.
  // The message quotes at most 200 bytes of the signed comment.
  if (const std::string expected = release_comment(offer.version, offer.platform); verified.value() != expected)
    return R::failure("the release is signed as \"" + verified.value().substr(0, 200) + "\", not as \"" + expected + "\"");
  if (on_event) on_event({DownloadEvent::Kind::Finished, std::nullopt, 0});
  return bytes;
}

Status<> install_release(const std::vector<std::uint8_t>& verified_bytes, const std::filesystem::path& target) {
  using S = Status<>;
  // Stops an empty result from replacing the program with an empty file.
  if (verified_bytes.empty()) return S::failure("nothing was downloaded to install");
  const std::string_view bytes(reinterpret_cast<const char*>(verified_bytes.data()), verified_bytes.size());
  // The mode is octal: the owner may write, and everyone may read and run the file.
  if (auto written = platform::write_file_replacing_with_mode(target, bytes, 0755); !written)
    return S::failure("could not put the update in place at " + path_to_text(target) + ": " + written.error().message);
  return success<std::string>();
}

}  // namespace tessel::update
