#pragma once

#include "config/app_config.hpp"
#include "lib/update/updater.hpp"

namespace tessel {

// The self-updater's settings: the feed and key this build was packaged with. The program the
// browser tests build for the update flow (and only that one) takes a feed, a key and a
// certificate authority of the test's from its environment instead.
update::UpdaterSettings updater_settings(const AppConfig& config);

}  // namespace tessel
