#pragma once

#include <string>

namespace tessel {

// The platform clock's current instant as RFC 3339 text (see base/time_text.hpp); tests pin
// it through platform::set_clock_for_tests.
std::string now_rfc3339();

}  // namespace tessel
