#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/result.hpp"

namespace tessel::update {

struct HttpsOptions {
  std::string ca_file;  // extra trust anchors (tests); empty: the system's store
  long timeout_seconds = 600;
  std::uint64_t max_bytes = 512ull << 20;  // an answer larger than this (or announcing so) is refused
};

struct HttpsAnswer {
  long status = 0;
  std::string body;
};

// Called once the answer's headers have arrived (with the announced length, if any), then for
// every chunk received.
struct FetchProgress {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::uint64_t chunk_length)> chunk;
};

// GET over HTTPS only (redirects too), with the certificate and host-name checks on.
Expected<HttpsAnswer> https_get(const std::string& url, const HttpsOptions& options,
                                const FetchProgress* progress = nullptr);

}  // namespace tessel::update
