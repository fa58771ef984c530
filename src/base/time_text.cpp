/*
 * Writes time points as RFC 3339 text in UTC and reads such text with any offset up to 23:59
 * either way. The writer splits the instant into a calendar day and the time within it; the parser
 * checks the fields at their fixed positions, adds them up from the day and subtracts the offset.
 * Any departure from the format gives nullopt.
 */
#include "base/time_text.hpp"

#include <cstdio>

namespace tessel {

using namespace std::chrono;

std::string rfc3339_utc(TimePoint t) {
  auto ns_total = time_point_cast<nanoseconds>(t);
  // floor rounds towards the past, which keeps the time of day from going negative before 1970:
  // one second before the epoch is 23:59:59 of the previous day.
  auto day = floor<days>(ns_total);
  year_month_day ymd{day};
  auto in_day = ns_total - day;
  auto h = duration_cast<hours>(in_day);
  auto m = duration_cast<minutes>(in_day - h);
  auto s = duration_cast<seconds>(in_day - h - m);
  long long ns = (in_day - h - m - s).count();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(h.count()),
                static_cast<int>(m.count()), static_cast<int>(s.count()));
  std::string out(buf);
  if (ns != 0) {
    char frac[16];
    // The fraction takes the shortest of three, six or nine digits that loses nothing: 2500000 ns
    // is written ".002500".
    if (ns % 1000000 == 0)
      std::snprintf(frac, sizeof frac, ".%03lld", ns / 1000000);
    else if (ns % 1000 == 0)
      std::snprintf(frac, sizeof frac, ".%06lld", ns / 1000);
    else
      std::snprintf(frac, sizeof frac, ".%09lld", ns);
    out += frac;
  }
  out += "+00:00";
  return out;
}

namespace {

// Reads exactly `count` decimal digits, with no sign or space; on failure `out` may hold a partial
// number.
bool digits(std::string_view text, std::size_t pos, std::size_t count, int& out) {
  if (pos + count > text.size()) return false;
  out = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::optional<TimePoint> parse_rfc3339(std::string_view text) {
  int y, mo, d, h, mi, s;
  // The size test stands before the first direct index, so positions up to 18 can be read.
  if (!digits(text, 0, 4, y) || text.size() < 19 || text[4] != '-' || !digits(text, 5, 2, mo) || text[7] != '-' ||
      !digits(text, 8, 2, d) || (text[10] != 'T' && text[10] != 't') || !digits(text, 11, 2, h) || text[13] != ':' ||
      !digits(text, 14, 2, mi) || text[16] != ':' || !digits(text, 17, 2, s)) {
    return std::nullopt;
  }
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // ok() refuses dates such as 30 February. Second 60 is let through for leap seconds and runs
  // into the next minute in the sum below.
  if (!ymd.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
  std::size_t pos = 19;
  long long ns = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    std::size_t start = pos;
    int kept = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Digits after the ninth are read but dropped, not rounded, which also keeps `ns` from
      // overflowing.
      if (kept < 9) {
        ns = ns * 10 + (text[pos] - '0');
        ++kept;
      }
      ++pos;
    }
    if (pos == start) return std::nullopt;
    // Scales to nanoseconds: ".5" is read as 5 and padded to 500000000.
    for (; kept < 9; ++kept) ns *= 10;
  }
  // An offset is required; a time without one names no definite instant.
  if (pos >= text.size()) return std::nullopt;
  int offset_minutes = 0;
  if (text[pos] == 'Z' || text[pos] == 'z') {
    ++pos;
  } else if (text[pos] == '+' || text[pos] == '-') {
    int oh, om;
    if (!digits(text, pos + 1, 2, oh) || pos + 3 >= text.size() || text[pos + 3] != ':' ||
        !digits(text, pos + 4, 2, om) || oh > 23 || om > 59) {
      return std::nullopt;
    }
    offset_minutes = (oh * 60 + om) * (text[pos] == '-' ? -1 : 1);
    pos += 6;
  } else {
    return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;
  auto local = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s} + nanoseconds{ns};
  // Local time is ahead of UTC by the offset, so it is subtracted: 14:30+02:00 gives 12:30.
  auto utc = local - minutes{offset_minutes};
  return time_point_cast<system_clock::duration>(utc);
}

}  // namespace tessel
