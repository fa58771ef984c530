#include "lib/update/updater.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <curl/curl.h>
#include <sodium.h>

#include "lib/update/minisign.hpp"

namespace tessel::update {
namespace {

std::string errno_text(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

Status<> prepare_updater(const UpdaterSettings& settings) {
  if (sodium_init() < 0) return Status<>::failure("updater: the signature library could not start");
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    return Status<>::failure("updater: the transfer library could not start");
  if (!settings.endpoint.empty() && !settings.endpoint.starts_with("https://"))
    return Status<>::failure("updater: the release address must be HTTPS: " + settings.endpoint);
  return success<std::string>();
}

Expected<std::optional<ReleaseOffer>> check_for_update(const UpdaterSettings& settings, const RunningBuild& build) {
  using R = Expected<std::optional<ReleaseOffer>>;
  if (settings.endpoint.empty()) return R::failure("updater: no release address is configured in this build");
  HttpsOptions options = settings.https;
  options.max_bytes = 1 << 20;  // a manifest is a few lines
  auto answer = https_get(fill_endpoint(settings.endpoint, build), options);
  if (!answer) return R::failure(answer.error());
  return read_release_answer(answer.value().status, answer.value().body, build);
}

Expected<std::vector<std::uint8_t>> download_release(const UpdaterSettings& settings, const ReleaseOffer& offer,
                                                     const std::function<void(const DownloadEvent&)>& on_event) {
  using R = Expected<std::vector<std::uint8_t>>;
  FetchProgress progress;
  progress.started = [&](std::optional<std::uint64_t> length) {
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
  if (on_event) on_event({DownloadEvent::Kind::Finished, std::nullopt, 0});
  return bytes;
}

Expected<std::filesystem::path> installed_program_path() {
  using R = Expected<std::filesystem::path>;
  if (const char* appimage = std::getenv("APPIMAGE"); appimage && *appimage) return std::filesystem::path(appimage);
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return R::failure("could not find the running program: " + ec.message());
  return self;
}

Status<> install_release(const std::vector<std::uint8_t>& verified_bytes, const std::filesystem::path& target) {
  using S = Status<>;
  if (verified_bytes.empty()) return S::failure("nothing was downloaded to install");
  const auto folder = target.parent_path();
  std::string temp = (folder / ("." + target.filename().string() + ".update-XXXXXX")).string();
  int fd = mkstemp(temp.data());
  if (fd < 0) return S::failure(errno_text("could not write beside " + target.string()));
  auto fail = [&](const std::string& what) {
    std::string text = errno_text(what);
    if (fd >= 0) close(fd);
    unlink(temp.c_str());
    return S::failure(text);
  };
  std::size_t written = 0;
  while (written < verified_bytes.size()) {
    ssize_t n = write(fd, verified_bytes.data() + written, verified_bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("could not write the update");
    written += static_cast<std::size_t>(n);
  }
  if (fchmod(fd, 0755) != 0) return fail("could not make the update executable");
  if (fsync(fd) != 0) return fail("could not flush the update");
  if (close(fd) != 0) {
    fd = -1;
    return fail("could not close the update");
  }
  fd = -1;
  if (rename(temp.c_str(), target.c_str()) != 0) return fail("could not put the update in place");
  if (int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return success<std::string>();
}

}  // namespace tessel::update
