/*
 * Supplies the current time and turns time points into local hours or text. Callers of now() get
 * the system clock unless a replacement is installed, and one mutex guards that shared choice.
 * Both local conversions go through local_tm.
 */
#include <time.h>

#include <mutex>

#include "platform/platform.hpp"

namespace tessel::platform {

namespace {
std::mutex clock_mutex;
Clock pinned_clock;
}  // namespace

std::chrono::system_clock::time_point now() {
  std::lock_guard guard(clock_mutex);
  // The replacement runs with the mutex held, so it must not call now() or set_clock_for_tests().
  return pinned_clock ? pinned_clock() : std::chrono::system_clock::now();
}

void set_clock_for_tests(Clock clock) {
  std::lock_guard guard(clock_mutex);
  pinned_clock = std::move(clock);
}

namespace {
std::optional<tm> local_tm(std::chrono::system_clock::time_point t) {
  // Floor rounds down before 1970 too: -0.5 s becomes -1, not 0.
  time_t secs = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  // localtime_r alone may keep a time zone read earlier; TZ can change at run time (tests).
  tzset();
  tm out{};
  if (localtime_r(&secs, &out) == nullptr) return std::nullopt;
  return out;
}
}  // namespace

std::optional<LocalClockTime> local_clock_time(std::chrono::system_clock::time_point t) {
  auto parts = local_tm(t);
  if (!parts) return std::nullopt;
  return LocalClockTime{parts->tm_hour, parts->tm_min};
}

std::string format_local_time(std::chrono::system_clock::time_point t, const char* strftime_format) {
  auto parts = local_tm(t);
  if (!parts) return {};
  char buf[128];
  std::size_t n = strftime(buf, sizeof buf, strftime_format, &*parts);
  return std::string(buf, n);
}

}  // namespace tessel::platform
