#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tessel {

using TimePoint = std::chrono::system_clock::time_point;

// RFC 3339 in UTC with the offset written +00:00 and 0, 3, 6 or 9 fraction digits,
// as few as the instant needs: 2026-03-02T08:05:00.123456700+00:00.
std::string rfc3339_utc(TimePoint t);

// An RFC 3339 date and time with its offset (Z or +hh:mm / -hh:mm). The text is taken as
// it is: surrounding blanks make it unreadable. A lower-case "t" or "z" is accepted.
std::optional<TimePoint> parse_rfc3339(std::string_view text);

}  // namespace tessel
