/*
 * Fetches one HTTPS address into memory through libcurl, with a size cap and optional progress
 * reports. https_get sets up the handle and blocks in curl_easy_perform, which passes the body
 * piece by piece to on_data. Both work on one Transfer, whose flags tell https_get afterwards why
 * a transfer stopped.
 */
#include "lib/update/https_fetch.hpp"

#include <curl/curl.h>

#include <mutex>

namespace tessel::update {
namespace {

struct Transfer {
  HttpsAnswer answer;
  const HttpsOptions* options = nullptr;
  const FetchProgress* progress = nullptr;
  CURL* curl = nullptr;
  bool started = false;
  bool too_large = false;
};

// Reports the start at most once, with no length when curl gives -1 for unknown.
void announce_start(Transfer& t) {
  if (t.started) return;
  t.started = true;
  if (!t.progress || !t.progress->started) return;
  curl_off_t length = -1;
  curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  t.progress->started(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length)) : std::nullopt);
}

// Checks the cap before storing: with max_bytes 10 and 8 bytes held, a piece of 2 fits, but one of
// 3 is dropped whole. Returning 0 for it makes curl abort. This also covers answers that announce
// no length.
std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  std::size_t n = size * count;
  if (t.answer.body.size() + n > t.options->max_bytes) {
    t.too_large = true;
    return 0;
  }
  announce_start(t);
  t.answer.body.append(data, n);
  if (t.progress && t.progress->chunk) t.progress->chunk(n);
  return n;
}

void global_init_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

Expected<HttpsAnswer> https_get(const std::string& url, const HttpsOptions& options, const FetchProgress* progress) {
  using R = Expected<HttpsAnswer>;
  if (!url.starts_with("https://")) return R::failure("only HTTPS addresses are fetched: " + url);
  global_init_once();
  CURL* curl = curl_easy_init();
  if (!curl) return R::failure("could not start a transfer");
  Transfer t;
  t.options = &options;
  t.progress = progress;
  t.curl = curl;
  char error[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  // A redirect to plain http fails instead of being followed.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.ca_file.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.timeout_seconds);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // Keeps curl from using signals for timeouts, which is unsafe with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "tessel-updater");
  // An answer that announces more than the cap is refused at its headers, before any byte.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  // The status and the announced length are read from the handle, so both come before the cleanup.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (rc == CURLE_OK) announce_start(t);  // an empty body still starts and ends
  curl_easy_cleanup(curl);
  // Tested before the general failure, since an abort by on_data reaches `rc` as a mere write
  // error.
  if (t.too_large || rc == CURLE_FILESIZE_EXCEEDED)
    return R::failure("the answer from " + url + " is larger than " + std::to_string(options.max_bytes) + " bytes");
  if (rc != CURLE_OK)
    return R::failure("could not fetch " + url + ": " + (error[0] ? std::string(error) : curl_easy_strerror(rc)));
  // An HTTP error such as 404 still counts as a fetched answer; the caller must check the status.
  t.answer.status = status;
  return std::move(t.answer);
}

}  // namespace tessel::update
