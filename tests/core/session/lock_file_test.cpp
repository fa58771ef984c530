/*
 * Follows a lock file from its JSON text to the decisions built on it: reading, judging staleness,
 * wording the message, then taking, adopting, refreshing and releasing. acquire_lock writes the
 * file beside the data file, and the owner token inside tells this program's lock from another's
 * before it is refreshed or deleted. RuntimeState knows a lock only after set_active_lock, so a
 * test of adoption or switching calls acquire first and set second. Staleness depends on the time
 * and on live processes, so tests pin the clock, backdate records or use the pid of a reaped
 * child.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "base/time_text.hpp"
#include "lib/session/lock_file.hpp"
#include "lib/session/runtime_state.hpp"
#include "platform/clock_text.hpp"
#include "platform/platform.hpp"
#include "test_support.hpp"

namespace tessel {
namespace {

using namespace std::chrono;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

// Pins the core's clock for one test.
struct PinnedClock {
  explicit PinnedClock(TimePoint t) {
    // The lambda holds its own copy of t. The clock is shared by the whole process and the
    // destructor clears it instead of restoring an earlier pin, so pins should follow one another,
    // not nest.
    platform::set_clock_for_tests([t] { return t; });
  }
  ~PinnedClock() { platform::set_clock_for_tests(nullptr); }
};

// Dereferences without a check, so it is only for literals known to parse.
TimePoint at(const char* rfc3339) { return *parse_rfc3339(rfc3339); }

// A pid that is certainly not running: a child that has been reaped.
std::uint32_t dead_pid() {
  pid_t child = fork();
  // _exit skips exit handlers and buffered output inherited from the parent, which would otherwise
  // run or print twice.
  if (child == 0) _exit(0);
  int status = 0;
  // Until it is reaped, an ended child still occupies its pid and can look alive to a signal
  // probe, so the wait is needed before the number is handed out.
  waitpid(child, &status, 0);
  return static_cast<std::uint32_t>(child);
}

TEST(LockFileFormat, WritesPrettyRecordInFieldOrderWithoutFinalNewline) {
  // The quotes in the host test escaping, and the nine-digit fraction must come through as text
  // without rounding.
  LockFileData r{"ana", "PC-\"TALLER\"", "2026-03-02T08:05:00.123456700+00:00", "1.6.2", 4242, "tok"};
  EXPECT_EQ(lock_file_data_to_json(r),
            "{\n"
            "  \"username\": \"ana\",\n"
            "  \"host\": \"PC-\\\"TALLER\\\"\",\n"
            "  \"acquired\": \"2026-03-02T08:05:00.123456700+00:00\",\n"
            "  \"appVersion\": \"1.6.2\",\n"
            "  \"pid\": 4242,\n"
            "  \"ownerToken\": \"tok\"\n"
            "}");
  auto back = lock_file_data_from_json(lock_file_data_to_json(r));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->host, r.host);
  EXPECT_EQ(back->pid, 4242u);
}

struct ReadCase {
  const char* name;
  const char* text;
  // Expected outcome of lock_file_data_from_json alone. Where it is false but read_ok is true, the
  // tolerant reading supplied the record.
  bool strict_ok;
  bool read_ok;  // through read_lock_file (strict, then tolerant)
  const char* username;
  const char* host;
  const char* acquired;
  const char* app_version;
  std::uint32_t pid;
  const char* token;
};

TEST(LockFileReading, StrictThenTolerantTable) {
  // The missing-version default tells which reading answered: "desconocido" from the strict one,
  // "desconocida" from the tolerant one. The alias row is strict and ends in "o"; giving both host
  // and hostname fails strict and ends in "a". The tolerant reading also takes pids as text, so "
  // +31 " gives 31, while -4 and 4294967296, one above the 32-bit maximum, both give 0.
  const ReadCase cases[] = {
      {"full record", R"({"username":"u","host":"h","acquired":"a","appVersion":"v","pid":7,"ownerToken":"t"})", true,
       true, "u", "h", "a", "v", 7, "t"},
      {"aliases", R"({"hostname":"h","timestamp":"a"})", true, true, "desconocido", "h", "a", "desconocido", 0, ""},
      {"array form", R"(["u","h","a","v",9,"t"])", true, true, "u", "h", "a", "v", 9, "t"},
      {"short array takes defaults", R"(["u"])", true, true, "u", "desconocido", "", "desconocido", 0, ""},
      {"array of seven is unreadable", R"(["u","h","a","v",9,"t","x"])", false, false, "", "", "", "", 0, ""},
      {"host and hostname: strict fails, tolerant takes host", R"({"host":"h1","hostname":"h2","acquired":"a"})", false,
       true, "desconocido", "h1", "a", "desconocida", 0, ""},
      {"repeated key: strict fails, tolerant takes the last", R"({"host":"h1","host":"h2"})", false, true,
       "desconocido", "h2", "", "desconocida", 0, ""},
      {"user is ignored when strict reads", R"({"user":"ana","host":"h","acquired":"a","pid":3})", true, true,
       "desconocido", "h", "a", "desconocido", 3, ""},
      {"pid as text: tolerant reads user and the number", R"({"user":"ana","host":"h","acquired":"a","pid":" +31 "})",
       false, true, "ana", "h", "a", "desconocida", 31, ""},
      {"negative pid gives 0 in the tolerant reading", R"({"host":"h","pid":-4})", false, true, "desconocido", "h", "",
       "desconocida", 0, ""},
      {"pid beyond 32 bits", R"({"pid":"4294967296"})", false, true, "desconocido", "desconocido", "", "desconocida", 0,
       ""},
      {"unknown keys are skipped", R"({"host":"h","extra":[1,2]})", true, true, "desconocido", "h", "", "desconocido",
       0, ""},
      {"empty object: no time at all", "{}", true, true, "desconocido", "desconocido", "", "desconocido", 0, ""},
      {"zero bytes", "", false, false, "", "", "", "", 0, ""},
      {"byte-order mark", "\xEF\xBB\xBF{\"host\":\"h\"}", false, false, "", "", "", "", 0, ""},
      {"trailing text", R"({"host":"h"} x)", false, false, "", "", "", "", 0, ""},
      {"a string is not a record", R"("h")", false, false, "", "", "", "", 0, ""},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lock_file_data_from_json(c.text).has_value(), c.strict_ok);
    write_file(dir / "x.lock", c.text);
    auto r = read_lock_file(dir / "x.lock");
    ASSERT_EQ(r.has_value(), c.read_ok);
    // Rows that cannot be read end here, so their remaining columns are only filler.
    if (!r) continue;
    EXPECT_EQ(r->username, c.username);
    EXPECT_EQ(r->host, c.host);
    EXPECT_EQ(r->acquired, c.acquired);
    EXPECT_EQ(r->appVersion, c.app_version);
    EXPECT_EQ(r->pid, c.pid);
    EXPECT_EQ(r->ownerToken, c.token);
  }
  EXPECT_FALSE(read_lock_file(dir / "absent.lock"));
}

TEST(LockStaleness, RulesTable) {
  // Noon is the reference for each age in the table: 11:30:01Z is 1,799 s old and 11:30:00Z is
  // 1,800 s, which already counts as stale. 12:30:01+01:00 is the same instant as 11:30:01Z.
  PinnedClock clock(at("2026-01-10T12:00:00Z"));
  const auto me = platform::process_id();
  const auto gone = dead_pid();
  struct Case {
    const char* name;
    const char* host;
    const char* acquired;
    std::uint32_t pid;
    // nullopt means this computer's own name could not be read; the record's host then counts as
    // foreign, even if it says "desconocido".
    std::optional<std::string> own_host;
    bool stale;
  };
  // A foreign record is judged by age alone, and a time that cannot be parsed counts as stale. On
  // this host a dead process makes it stale at once, yet a live one does not protect a record an
  // hour old. Hosts match after trimming and folding A-Z only, so "ÁRBOL" is foreign to "árbol"
  // and its dead pid is ignored.
  const Case cases[] = {
      {"foreign, 1,799 s old", "OTRO", "2026-01-10T11:30:01Z", 1, "aqui", false},
      {"foreign, 1,800 s old", "OTRO", "2026-01-10T11:30:00Z", 1, "aqui", true},
      {"foreign, written in another offset", "OTRO", "2026-01-10T12:30:01+01:00", 1, "aqui", false},
      {"foreign, in the future", "OTRO", "2026-01-10T13:00:00Z", 1, "aqui", false},
      {"foreign, time is a word", "OTRO", "ayer", 1, "aqui", true},
      {"foreign, date without time", "OTRO", "2026-01-10", 1, "aqui", true},
      {"foreign, no time recorded", "OTRO", "", 1, "aqui", true},
      {"this host, process gone", " Aqui ", "2026-01-10T12:00:00Z", gone, "aqui", true},
      {"this host, pid 0", "aqui", "2026-01-10T12:00:00Z", 0, "aqui", true},
      {"this host, process alive and recent", "AQUI", "2026-01-10T12:00:00Z", me, "aqui", false},
      {"this host, process alive but old", "aqui", "2026-01-10T11:00:00Z", me, "aqui", true},
      {"own name unreadable never matches", "desconocido", "2026-01-10T12:00:00Z", gone, std::nullopt, false},
      {"only A-Z fold", "ÁRBOL", "2026-01-10T12:00:00Z", gone, "árbol", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LockFileData r{"u", c.host, c.acquired, "1.6.2", c.pid, "t"};
    EXPECT_EQ(lock_is_stale(r, c.own_host), c.stale);
  }
}

TEST(LockMessage, NamesHostAndLocalTime) {
  // Fixes the zone the message uses: Madrid is one hour ahead of UTC in January and two in July,
  // so 08:05 UTC reads 09:05 or 10:05, and 23:59 wraps to 00:59.
  ScopedEnv tz("TZ", "Europe/Madrid");
  struct Case {
    const char* host;
    const char* acquired;
    const char* message;
  };
  // The host is trimmed, and a blank one or the placeholder for unknown becomes "otro equipo". A
  // time that does not parse drops the "desde" part instead of failing.
  const Case cases[] = {
      {" PC-TALLER ", "2026-01-15T08:05:00+00:00",
       "El archivo está en uso por PC-TALLER desde 09:05. Cierra la app en ese equipo o espera."},
      {"PC-TALLER", "2026-07-15T08:05:00.5Z",
       "El archivo está en uso por PC-TALLER desde 10:05. Cierra la app en ese equipo o espera."},
      {"PC-TALLER", "mañana", "El archivo está en uso por PC-TALLER. Cierra la app en ese equipo o espera."},
      {"  ", "", "El archivo está en uso por otro equipo. Cierra la app en ese equipo o espera."},
      {"DESCONOCIDO", "2026-01-15T23:59:00Z",
       "El archivo está en uso por otro equipo desde 00:59. Cierra la app en ese equipo o espera."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lock_in_use_message(LockFileData{"u", c.host, c.acquired, "v", 1, "t"}), c.message);
  }
}

// Gives each test its own folder and an empty RuntimeState, so no lock is active at the start.
class AcquireLock : public ::testing::Test {
 protected:
  std::filesystem::path data() const { return dir / "taller.tessel"; }
  std::filesystem::path lock() const { return dir / "taller.tessel.lock"; }
  // Plants a lock as if another program had written it. The token "foreign" lets a test see
  // afterwards whether the file was left alone or replaced.
  void write_holder(const char* host, const std::string& acquired, std::uint32_t pid = 1) {
    write_file(lock(), lock_file_data_to_json(LockFileData{"otra", host, acquired, "1.0.0", pid, "foreign"}));
  }
  TempDir dir;
  RuntimeState state;
};

TEST_F(AcquireLock, CreatesRecordOfThisProcess) {
  auto taken = acquire_lock(state, data());
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken.value().lock_path, lock());
  auto record = read_lock_file(lock());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->ownerToken, taken.value().owner_token);
  // The shape of a version 4 UUID in text: 36 characters, with the version digit after eight
  // digits, a hyphen, four digits and a hyphen, so at index 8 + 1 + 4 + 1 = 14.
  EXPECT_EQ(record->ownerToken.size(), 36u);
  EXPECT_EQ(record->ownerToken[14], '4');
  EXPECT_EQ(record->pid, platform::process_id());
  EXPECT_EQ(record->appVersion, "1.6.2");
  EXPECT_EQ(record->host, local_host_name());
  EXPECT_TRUE(parse_rfc3339(record->acquired));
}

TEST_F(AcquireLock, LiveForeignHolderBlocksAndStaleOneIsTakenOver) {
  write_holder("OTRO-PC", now_rfc3339());
  auto blocked = acquire_lock(state, data());
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().kind, FileError::Kind::Locked);
  // The refusal carries the holder's record, so a caller can name the other computer without
  // reading the file again.
  ASSERT_TRUE(blocked.error().holder);
  EXPECT_EQ(blocked.error().holder->host, "OTRO-PC");
  EXPECT_EQ(read_lock_file(lock())->ownerToken, "foreign");

  // Exactly at the limit by the running clock; time that passes before the call only makes the
  // record older, so the result does not depend on speed.
  write_holder("OTRO-PC", rfc3339_utc(platform::now() - seconds(1800)));
  auto taken = acquire_lock(state, data());
  ASSERT_TRUE(taken);
  EXPECT_EQ(read_lock_file(lock())->ownerToken, taken.value().owner_token);
}

TEST_F(AcquireLock, SameHostTakenOverOnlyWhenItsProcessIsGone) {
  write_holder(local_host_name().c_str(), now_rfc3339(), dead_pid());
  ASSERT_TRUE(acquire_lock(state, data()));

  // A second copy of the program on this computer, still running: it keeps its file.
  write_holder(local_host_name().c_str(), now_rfc3339(), static_cast<std::uint32_t>(getppid()));
  auto blocked = acquire_lock(state, data());
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().kind, FileError::Kind::Locked);
}

TEST_F(AcquireLock, LockFilesWithoutARecordAreHeldWhileFreshAndReplacedOnceOld) {
  // None of these yields a record in either reading, so there is no recorded time or pid to judge;
  // the file's modification time decides instead.
  for (const char* content : {"", "\xEF\xBB\xBF{}", "[1,2,3,4,5,6,7]", "{\"host\":"}) {
    // Just written: it may be another computer's lock still being written.
    write_file(lock(), content);
    auto held = acquire_lock(state, data());
    ASSERT_FALSE(held) << content;
    EXPECT_EQ(held.error().kind, FileError::Kind::Locked);
    EXPECT_EQ(read_file(lock()), content);

    // Backdating the file by a minute takes it past the grace period without making the test wait.
    std::filesystem::last_write_time(lock(), std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
    auto taken = acquire_lock(state, data());
    ASSERT_TRUE(taken) << content;
    EXPECT_EQ(read_lock_file(lock())->ownerToken, taken.value().owner_token);
  }
}

TEST_F(AcquireLock, RecordWithoutTimeIsTakenOver) {
  // Unlike the contents above, "{}" does parse, into a record with an empty time. That counts as
  // stale, so the file being new does not protect it.
  write_file(lock(), "{}");
  ASSERT_TRUE(acquire_lock(state, data()));
}

TEST_F(AcquireLock, HeldLockOfSamePathIsAdoptedUnchangedOrRewrittenWithSameToken) {
  auto first = acquire_lock(state, data());
  ASSERT_TRUE(first);
  // Adoption depends on this step: it makes the state remember the lock, so the next acquire on
  // the path can recognise it as its own.
  ASSERT_TRUE(set_active_lock(state, first.value()));
  const std::string before = read_file(lock());

  // Another spelling of the same path, with a doubled slash and a "." part. It must match the held
  // lock, and the unchanged bytes show that not even the time was rewritten.
  auto again = acquire_lock(state, dir.path().string() + "//./taller.tessel");
  ASSERT_TRUE(again);
  EXPECT_EQ(again.value().owner_token, first.value().owner_token);
  EXPECT_EQ(read_file(lock()), before);

  // With the file gone but the lock still held in the state, acquire writes it again under the old
  // token, so copies of the ActiveLock stay valid.
  std::filesystem::remove(lock());
  auto rewritten = acquire_lock(state, data());
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(read_lock_file(lock())->ownerToken, first.value().owner_token);
}

TEST_F(AcquireLock, MissingFolderIsNotFoundAndCreatesNothing) {
  auto r = acquire_lock(state, dir / "no-such-folder" / "x.tessel");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, FileError::Kind::NotFound);
  EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
}

TEST_F(AcquireLock, AFolderInTheLockFilesPlaceIsReportedAndLeftAlone) {
  // The folder is not empty, so its inner folder also shows that nothing was cleared to make room
  // for the lock.
  std::filesystem::create_directories(lock() / "inside");
  auto r = acquire_lock(state, data());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, FileError::Kind::Io);
  EXPECT_NE(r.error().text.find("carpeta"), std::string::npos) << r.error().text;
  EXPECT_TRUE(std::filesystem::is_directory(lock() / "inside"));
}

TEST_F(AcquireLock, ReleaseDeletesOnlyOwnFile) {
  auto taken = acquire_lock(state, data());
  ASSERT_TRUE(taken);
  release_lock_file(taken.value());
  EXPECT_FALSE(std::filesystem::exists(lock()));
  release_lock_file(taken.value());  // absent: nothing to do, nothing reported

  // The same path now holds another owner's record. Release compares tokens, so a lock taken over
  // in the meantime survives.
  write_holder("OTRO-PC", now_rfc3339());
  release_lock_file(taken.value());
  EXPECT_EQ(read_lock_file(lock())->ownerToken, "foreign");
}

TEST_F(AcquireLock, SetActiveLockReleasesTheLockOfAnotherPath) {
  auto a = acquire_lock(state, data());
  ASSERT_TRUE(a);
  ASSERT_TRUE(set_active_lock(state, a.value()));
  auto b = acquire_lock(state, dir / "otro.tessel");
  ASSERT_TRUE(b);
  // Making the second lock active is what gives up the first, so one state never keeps two lock
  // files.
  ASSERT_TRUE(set_active_lock(state, b.value()));
  EXPECT_FALSE(std::filesystem::exists(lock()));
  EXPECT_TRUE(std::filesystem::exists(dir / "otro.tessel.lock"));

  release_active_lock(state);
  EXPECT_FALSE(active_lock_copy(state));
  EXPECT_FALSE(std::filesystem::exists(dir / "otro.tessel.lock"));
}

TEST_F(AcquireLock, RefreshMovesTheTimeForwardOnlyForItsOwnFile) {
  // Declared outside the blocks because it outlives the first clock pin and is used under the
  // second.
  ActiveLock held;
  {
    PinnedClock clock(at("2026-01-10T08:00:00Z"));
    auto taken = acquire_lock(state, data());
    ASSERT_TRUE(taken);
    held = taken.value();
  }
  {
    PinnedClock clock(at("2026-01-10T09:00:00Z"));
    refresh_lock_file(held);
    auto record = read_lock_file(lock());
    EXPECT_EQ(record->acquired, "2026-01-10T09:00:00+00:00");
    EXPECT_EQ(record->ownerToken, held.owner_token);
    // The other host name leaves age as the only test. Without the refresh the record would be
    // 3,600 s old here, twice the limit.
    EXPECT_FALSE(lock_is_stale(*record, std::string("otro")));
  }
  write_holder("OTRO-PC", "2026-01-10T09:30:00Z");
  refresh_lock_file(held);
  EXPECT_EQ(read_lock_file(lock())->ownerToken, "foreign");
  // One entry in the folder: neither refresh left a working file beside the lock.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace tessel
