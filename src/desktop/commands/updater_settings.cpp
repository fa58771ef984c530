/*
 * Fills the updater's settings from the packaged configuration, using the first endpoint listed
 * and leaving the default when there is none.
 */
#include "desktop/commands/updater_settings.hpp"

#include <cstdlib>

namespace tessel {

update::UpdaterSettings updater_settings(const AppConfig& config) {
  update::UpdaterSettings settings;
  if (!config.updater.endpoints.empty()) settings.endpoint = config.updater.endpoints.front();
  settings.public_key = config.updater.pubkey;
#ifdef TESSEL_UPDATE_TEST_FEED
  // Each variable replaces its own setting alone; one that is not set leaves the packaged value.
  if (const char* endpoint = std::getenv("TESSEL_TEST_UPDATE_ENDPOINT")) settings.endpoint = endpoint;
  if (const char* key = std::getenv("TESSEL_TEST_UPDATE_PUBKEY")) settings.public_key = key;
  if (const char* authority = std::getenv("TESSEL_TEST_UPDATE_CA_FILE")) settings.https.ca_file = authority;
#endif
  return settings;
}

}  // namespace tessel
