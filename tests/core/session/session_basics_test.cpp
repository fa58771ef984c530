/*
 * Checks the small building blocks of a session, all in memory: time text, trimming and UTF-8
 * repair, path comparison, and the way an errno value becomes a FileError and then snapshot JSON.
 * The paths used here are plain text and need not exist on the disk. There is no fixture and no
 * shared state, so the tests can run in any order. The last tests follow one route, from an error
 * code to its kind and text, and from there to the status and message that a snapshot carries.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "base/path_compare.hpp"
#include "base/text.hpp"
#include "base/time_text.hpp"
#include "lib/session/snapshot.hpp"
#include "platform/io_error.hpp"

namespace tessel {
namespace {

using namespace std::chrono;

// Fractions grow in groups of three digits: none, 3, 6 or 9. That is why 123456700 ns keeps its
// two final zeros instead of being cut to seven digits.
TEST(TimeText, WritesUtcWithAsFewFractionDigitsAsNeeded) {
  const auto base = sys_days{year{2026} / 3 / 2} + hours{8} + minutes{5};
  EXPECT_EQ(rfc3339_utc(base), "2026-03-02T08:05:00+00:00");
  EXPECT_EQ(rfc3339_utc(base + milliseconds{120}), "2026-03-02T08:05:00.120+00:00");
  EXPECT_EQ(rfc3339_utc(base + microseconds{123456}), "2026-03-02T08:05:00.123456+00:00");
  EXPECT_EQ(rfc3339_utc(base + nanoseconds{123456700}), "2026-03-02T08:05:00.123456700+00:00");
}

TEST(TimeText, ParsesOffsetsAndRefusesOtherForms) {
  const auto utc = sys_days{year{2026} / 1 / 15} + hours{8} + minutes{5};
  EXPECT_EQ(parse_rfc3339("2026-01-15T08:05:00Z"), utc);
  // The offset is subtracted to reach UTC: 09:05 at +01:00 is 08:05, and 03:05 at -05:00 is also
  // 08:05.
  EXPECT_EQ(parse_rfc3339("2026-01-15T09:05:00+01:00"), utc);
  EXPECT_EQ(parse_rfc3339("2026-01-15t03:05:00-05:00"), utc);
  EXPECT_EQ(parse_rfc3339("2026-01-15T08:05:00.250000000+00:00"), utc + milliseconds{250});
  // Refused, not adjusted: a missing time or offset, blanks at either end, a day or hour out of
  // range (30 February, hour 24), and a dot with no digits after it.
  for (const char* bad : {"", "2026-01-15", "2026-01-15T08:05:00", " 2026-01-15T08:05:00Z", "2026-01-15T08:05:00Z ",
                          "2026-02-30T08:05:00Z", "2026-01-15T24:05:00Z", "2026-01-15T08:05:00.Z", "ayer"}) {
    EXPECT_FALSE(parse_rfc3339(bad)) << bad;
  }
}

TEST(Text, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trimmed(" \t\n/a b/\r "), "/a b/");
  EXPECT_EQ(trimmed("\xC2\xA0\xE3\x80\x80/x\xE2\x80\xA8"), "/x");  // no-break, ideographic, line separator
  EXPECT_EQ(trimmed("\xE2\x80\x8B/x"), "\xE2\x80\x8B/x");          // zero-width space is not white space
  EXPECT_TRUE(is_blank(" \xE2\x80\x83 "));
  // 0xC3 opens a two-byte sequence, but 0x28 is not a continuation byte.
  EXPECT_FALSE(is_valid_utf8("\xC3\x28"));
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_TRUE(is_valid_utf8("taller ñ €"));
  // Each broken piece becomes one U+FFFD (EF BF BD): 0xFF can never occur in UTF-8, and the last
  // 0xC3 lacks its second byte.
  EXPECT_EQ(utf8_or_replacement("/datos/\xFFtaller\xC3"), "/datos/\xEF\xBF\xBDtaller\xEF\xBF\xBD");
  EXPECT_EQ(utf8_or_replacement("/datos/año"), "/datos/año");
}

// Doubled slashes, "." and a final slash do not count, while letter case and the leading root do.
// ".." is not folded away: x may be a symbolic link, so /srv/x/.. need not be /srv.
TEST(PathCompare, ComponentsDecide) {
  EXPECT_TRUE(same_path("/srv/taller/a.tessel", "/srv//taller/./a.tessel"));
  EXPECT_TRUE(same_path("/srv/taller/", "/srv/taller"));
  EXPECT_FALSE(same_path("/srv/Taller/a.tessel", "/srv/taller/a.tessel"));
  EXPECT_FALSE(same_path("/srv/taller/a.tessel", "srv/taller/a.tessel"));
  EXPECT_FALSE(same_path("/srv/x/../a.tessel", "/srv/a.tessel"));
}

TEST(IoErrors, ClassifiedByFamily) {
  struct Case {
    int code;
    FileError::Kind kind;
    bool network_text;
  };
  const Case cases[] = {
      {ENOENT, FileError::Kind::NotFound, false},
      {ENOTDIR, FileError::Kind::NotFound, false},
      {EACCES, FileError::Kind::PermissionDenied, false},
      {EROFS, FileError::Kind::PermissionDenied, false},
      {EPERM, FileError::Kind::PermissionDenied, false},
      {EHOSTUNREACH, FileError::Kind::Io, true},
      {ESTALE, FileError::Kind::Io, true},
      {ETIMEDOUT, FileError::Kind::Io, true},
      {ENOTCONN, FileError::Kind::Io, true},
      {ENOSPC, FileError::Kind::Io, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    FileError e = classify_io_error(platform::sys_error(c.code));
    EXPECT_EQ(e.kind, c.kind);
    if (c.network_text) {
      EXPECT_EQ(e.text, kNetworkUnavailableText);
    }
  }
  // Outside the network family the text is the system's own message followed by the error number.
  FileError full = classify_io_error(platform::sys_error(ENOSPC));
  EXPECT_EQ(full.text, "No space left on device (os error 28)");
}

TEST(Snapshots, FromErrorTable) {
  struct Case {
    FileError error;
    const char* status;
    const char* message;
  };
  // Both Io rows answer "permission" as their status, so only the message tells them apart from a
  // real lack of permission.
  const Case cases[] = {
      {FileError::not_found(), "not_found", "No encontrado"},
      {FileError::permission_denied(), "permission", "Sin permisos"},
      {FileError::corrupt("Archivo vacio"), "corrupt", "Archivo corrupto: Archivo vacio"},
      {FileError::io(kNetworkUnavailableText), "permission", kNetworkUnavailableText},
      {FileError::io("disco lleno"), "permission", "disco lleno"},
  };
  for (const auto& c : cases) {
    auto j = snapshot_to_json(snapshot_from_error("/cfg", "/cur", c.error));
    EXPECT_EQ(j["status"], c.status);
    EXPECT_EQ(j["statusMessage"], c.message);
    EXPECT_EQ(j["config"], nlohmann::json({{"dbPath", "/cfg"}}));
    EXPECT_EQ(j["currentDbPath"], "/cur");
    // contains() has to come first: operator[] on a non-const json adds a missing key as null, and
    // the null check alone would then pass for an absent key.
    EXPECT_TRUE(j.contains("lockInfo") && j["lockInfo"].is_null());
    EXPECT_TRUE(j.contains("schema") && j["schema"].is_null());
  }
  EXPECT_EQ(file_error_text(FileError::not_found()), "Archivo no encontrado");
}

TEST(Snapshots, LockedWithoutHolderNamesThePlaceholder) {
  auto j = snapshot_to_json(snapshot_from_error("", "", FileError::locked(std::nullopt)));
  EXPECT_EQ(j["status"], "blocked");
  EXPECT_EQ(j["lockInfo"]["username"], "desconocido");
  EXPECT_EQ(j["lockInfo"]["hostname"], "desconocido");
  EXPECT_EQ(j["lockInfo"]["appVersion"], "desconocida");
  EXPECT_EQ(j["lockInfo"]["pid"], 0);
  // With no holder known there is still a timestamp, and it has to be one that parse_rfc3339
  // accepts.
  EXPECT_TRUE(parse_rfc3339(j["lockInfo"]["timestamp"].get<std::string>()));
  EXPECT_TRUE(j["statusMessage"].get<std::string>().starts_with("El archivo está en uso por otro equipo desde "));
}

}  // namespace
}  // namespace tessel
