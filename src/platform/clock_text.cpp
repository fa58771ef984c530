/*
 * Passes the platform clock's current instant through the shared UTC formatter.
 */
#include "platform/clock_text.hpp"

#include "base/time_text.hpp"
#include "platform/platform.hpp"

namespace tessel {

std::string now_rfc3339() { return rfc3339_utc(platform::now()); }

}  // namespace tessel
