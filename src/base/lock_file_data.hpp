#pragma once

#include <cstdint>
#include <string>

namespace tessel {

// The content of a data file's lock file: who holds it and the token that makes it theirs.
struct LockFileData {
  std::string username;
  std::string host;
  std::string acquired;  // RFC 3339, UTC, offset written +00:00
  std::string appVersion;
  std::uint32_t pid = 0;
  std::string ownerToken;
};

}  // namespace tessel
