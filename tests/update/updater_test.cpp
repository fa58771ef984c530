/*
 * Runs the whole update path against a real HTTPS server on the loopback: check the feed, download
 * and verify the release, then replace the program file. UpdaterTest gives each test a fresh
 * folder, server and signing key, and its offer() publishes a manifest together with the release
 * it points to. The first group of tests calls the updater's functions directly. ProbeTest builds
 * on the same fixture but starts a separate program that updates its own file, because which file
 * is running, and whether it may be replaced, can only be seen from such a process.
 */
#include "lib/update/updater.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "https_test_server.hpp"
#include "release_signer.hpp"

namespace tessel::update {
namespace {

namespace fs = std::filesystem;
using testing::HttpsTestServer;
using testing::ReleaseSigner;
using testing::Route;

// Read as binary, so the bytes compare exactly. A file that cannot be opened gives an empty text.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The state the tests share: a folder with the certificates and an install folder, a program to
// replace, and settings that point at the server and trust its authority.
class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so it needs a writable string and not a
    // literal.
    std::string pattern = (fs::temp_directory_path() / "tessel-update-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    // Kept apart from the install folder, whose entries some tests count to find leftovers.
    fs::create_directories(folder_ / "certs");
    fs::create_directories(folder_ / "install");
    // Needs the certs folder to exist, since the server writes its files there. The settings come
    // after it because the address contains the port it was given.
    server_ = std::make_unique<HttpsTestServer>(folder_ / "certs");
    settings_.endpoint = server_->url("/{{target}}/{{arch}}/{{current_version}}/latest.json");
    settings_.public_key = signer_.public_key_text();
    settings_.https.ca_file = server_->ca_file();
    program_ = folder_ / "install" / "tessel";
    std::ofstream(program_) << "old program";
    // The file is created without an execute bit. Setting it here lets a test check that the
    // installed file can still be run.
    fs::permissions(program_, fs::perms::owner_all);
  }
  void TearDown() override {
    // Stops the server thread before the folder goes.
    server_.reset();
    fs::remove_all(folder_);
  }

  // What the feed address becomes once its placeholders are filled for build_, so the version here
  // has to match the one given to running_build.
  std::string manifest_path() const { return "/" + build_.target + "/" + build_.arch + "/1.6.2/latest.json"; }
  // Publishes the release and the manifest naming it. The texts go into the JSON as they are,
  // without escaping; Base64 signatures and plain versions contain nothing that would need it.
  // Calling it again replaces the earlier offer.
  void offer(const std::string& version, const std::string& body, const std::string& signature) {
    server_->set("/release/tessel", Route{200, body});
    std::string platform = build_.target + "-" + build_.arch;
    server_->set(manifest_path(), Route{200, R"({"version":")" + version + R"(","notes":"n","platforms":{")" +
                                                 platform + R"(":{"url":")" + server_->url("/release/tessel") +
                                                 R"(","signature":")" + signature + R"("}}})"});
  }
  std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }
  std::string platform() const { return build_.target + "-" + build_.arch; }
  // Signed as the release it is: "tessel <version> <platform>".
  std::string sign_as(const std::string& data, const std::string& version) const {
    return signer_.sign({data.begin(), data.end()}, true, release_comment(version, platform()));
  }

  fs::path folder_;
  fs::path program_;
  ReleaseSigner signer_;
  // Target and architecture come from the running machine, so paths and platform names are built
  // from them and not written out.
  RunningBuild build_ = running_build("1.6.2");
  UpdaterSettings settings_;
  // Held by pointer because it can be made only once the folder exists, and has to be destroyed
  // before the folder is removed.
  std::unique_ptr<HttpsTestServer> server_;
};

TEST_F(UpdaterTest, ChecksTheFeedOverHttps) {
  server_->set(manifest_path(), Route{204, ""});
  auto none = check_for_update(settings_, build_);
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_FALSE(none.value().has_value());
  EXPECT_EQ(server_->last_path(), manifest_path());  // the placeholders were filled

  offer("1.6.1", "x", "s");
  auto older = check_for_update(settings_, build_);
  ASSERT_TRUE(older.ok()) << older.error();
  EXPECT_FALSE(older.value().has_value());

  // "s" is no real signature, yet the check succeeds: it only reports what the feed offers, and
  // the signature is judged when the release is downloaded.
  offer("1.7.0", "x", "s");
  auto newer = check_for_update(settings_, build_);
  ASSERT_TRUE(newer.ok()) << newer.error();
  ASSERT_TRUE(newer.value().has_value());
  EXPECT_EQ(newer.value()->version, "1.7.0");

  // A server error must come out as a failure and not pass for "no update".
  server_->set(manifest_path(), Route{500, "oops"});
  EXPECT_FALSE(check_for_update(settings_, build_).ok());

  UpdaterSettings untrusted = settings_;
  untrusted.https.ca_file.clear();  // the test authority is unknown to the system's store
  EXPECT_FALSE(check_for_update(untrusted, build_).ok());

  UpdaterSettings plain = settings_;
  plain.endpoint = "http://127.0.0.1:1/latest.json";
  EXPECT_FALSE(check_for_update(plain, build_).ok());
  // Empty settings fail here although prepare_updater accepts them: a program may start without a
  // feed, but it cannot ask one.
  EXPECT_FALSE(check_for_update(UpdaterSettings{}, build_).ok());
}

TEST_F(UpdaterTest, StartsOnlyWithAnHttpsFeedOrNone) {
  // Having no feed is allowed, so a build without an update address still starts.
  EXPECT_TRUE(prepare_updater(UpdaterSettings{}).ok());
  EXPECT_TRUE(prepare_updater(settings_).ok());
  UpdaterSettings plain = settings_;
  plain.endpoint = "http://example.invalid/latest.json";
  EXPECT_FALSE(prepare_updater(plain).ok());
}

TEST_F(UpdaterTest, InstallsAGoodDownloadInPlaceWithProgressInOrder) {
  // Larger than the server's 4096-byte pieces, so the body does not cross in a single write.
  std::string release(100000, 'n');
  offer("1.7.0", release, sign_as(release, "1.7.0"));
  auto found = check_for_update(settings_, build_);
  ASSERT_TRUE(found.ok() && found.value()) << (found.ok() ? "no offer" : found.error());

  std::vector<DownloadEvent> events;
  auto downloaded = download_release(settings_, *found.value(), [&](const DownloadEvent& e) { events.push_back(e); });
  ASSERT_TRUE(downloaded.ok()) << downloaded.error();
  // At least a start, one piece and an end. The checks of the first and last events and the loop
  // between them rely on this.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().kind, DownloadEvent::Kind::Started);
  EXPECT_EQ(events.front().content_length, release.size());
  EXPECT_EQ(events.back().kind, DownloadEvent::Kind::Finished);
  std::uint64_t received = 0;
  // Leaves out the first and last events. Each progress event carries the length of its own piece
  // and not a running total, so the lengths must add up to the 100000 bytes.
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, DownloadEvent::Kind::Progress);
    received += events[i].chunk_length;
  }
  EXPECT_EQ(received, release.size());

  ASSERT_TRUE(install_release(downloaded.value(), program_).ok());
  EXPECT_EQ(read_text(program_), release);
  EXPECT_TRUE((fs::status(program_).permissions() & fs::perms::owner_exec) != fs::perms::none);
  // Only the program itself may remain, so no temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "install"), fs::directory_iterator{}), 1);
}

TEST_F(UpdaterTest, StartsWithoutALengthWhenNoneIsAnnounced) {
  std::string release = "small release";
  offer("1.7.0", release, sign_as(release, "1.7.0"));
  // Replaces the route that offer() made with the same body sent without a Content-Length. The
  // start event then has no total to report.
  server_->set("/release/tessel", Route{200, release, false});
  auto found = check_for_update(settings_, build_);
  ASSERT_TRUE(found.ok() && found.value());
  std::vector<DownloadEvent> events;
  ASSERT_TRUE(download_release(settings_, *found.value(), [&](const DownloadEvent& e) { events.push_back(e); }).ok());
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().kind, DownloadEvent::Kind::Started);
  EXPECT_FALSE(events.front().content_length.has_value());
}

TEST_F(UpdaterTest, RefusesBadDownloadsAndChangesNothing) {
  std::string release = "the real release";
  ReleaseSigner other;
  struct Case {
    const char* name;
    std::string served;
    std::string signature;
    std::string key;
  };
  // Each case is served with a good manifest, so the refusal has to come from the download. The
  // later ones carry valid signatures from the right key, and fail because the trusted comment
  // must equal the offered version and platform exactly: an older version, another platform, the
  // signer's default comment or an added " beta" all differ.
  const Case cases[] = {
      {"tampered download", "the evil release", sign_as(release, "1.7.0"), signer_.public_key_text()},
      {"wrong key id", release, other.sign(bytes(release), true, release_comment("1.7.0", platform())),
       signer_.public_key_text()},
      {"empty key", release, sign_as(release, "1.7.0"), ""},
      // A file the real key once signed, announced as something it is not.
      {"an old release announced as new", release, sign_as(release, "1.5.0"), signer_.public_key_text()},
      {"another platform's release", release,
       signer_.sign(bytes(release), true, release_comment("1.7.0", "linux-aarch64")), signer_.public_key_text()},
      {"a signature that names no release", release, signer_.sign(bytes(release)), signer_.public_key_text()},
      {"a comment with more after the release", release,
       signer_.sign(bytes(release), true, release_comment("1.7.0", platform()) + " beta"), signer_.public_key_text()},
  };
  for (const Case& c : cases) {
    offer("1.7.0", c.served, c.signature);
    UpdaterSettings settings = settings_;
    settings.public_key = c.key;
    auto found = check_for_update(settings, build_);
    ASSERT_TRUE(found.ok() && found.value()) << c.name;  // an update is still offered
    // Pieces may be reported before the signature can be checked, but Finished may not, since a
    // listener would take it for a good release.
    bool finished = false;
    auto downloaded = download_release(settings, *found.value(), [&](const DownloadEvent& e) {
      finished = finished || e.kind == DownloadEvent::Kind::Finished;
    });
    EXPECT_FALSE(downloaded.ok()) << c.name;
    EXPECT_FALSE(finished) << c.name;
    EXPECT_EQ(read_text(program_), "old program") << c.name;
  }
  // No bytes at all must not replace the program with an empty file.
  EXPECT_FALSE(install_release({}, program_).ok());
  EXPECT_EQ(read_text(program_), "old program");
}

TEST_F(UpdaterTest, RefusesADownloadAnnouncingMoreThanTheCapAtItsHeaders) {
  // The body is only 1 MiB, well within the cap, so the refusal can come only from the announced
  // length.
  std::string release(1 << 20, 'n');
  offer("1.7.0", release, sign_as(release, "1.7.0"));
  Route huge{200, release};
  huge.announced_length = 2ull << 30;  // 2 GiB announced, beyond the 512 MiB cap
  server_->set("/release/tessel", huge);
  auto found = check_for_update(settings_, build_);
  ASSERT_TRUE(found.ok() && found.value());
  std::vector<DownloadEvent> events;
  auto downloaded = download_release(settings_, *found.value(), [&](const DownloadEvent& e) { events.push_back(e); });
  ASSERT_FALSE(downloaded.ok());
  EXPECT_NE(downloaded.error().find("larger than"), std::string::npos) << downloaded.error();
  EXPECT_TRUE(events.empty()) << "no byte may be taken in once the length is known to be too large";

  // The feed's manifest has its own, smaller cap.
  Route manifest{200, "{}"};
  // 2 MiB announced over a body of two characters. The error has to speak of the size, which shows
  // that the length is judged before the body is read as a manifest.
  manifest.announced_length = 2ull << 20;
  server_->set(manifest_path(), manifest);
  auto check = check_for_update(settings_, build_);
  ASSERT_FALSE(check.ok());
  EXPECT_NE(check.error().find("larger than"), std::string::npos) << check.error();
}

TEST_F(UpdaterTest, AnInstallInProgressIsNeverAnExecutableFile) {
  // Seen from outside while it is only partly written, the file beside the program has no execute
  // bit; a kill at that moment leaves nothing that could be run as the program.
  const std::string release(32 << 20, 'n');
  // 32 MiB, so that writing takes long enough for the watcher to catch the file partly done.
  const std::vector<std::uint8_t> release_bytes(release.begin(), release.end());
  // Non-blocking, so a read cannot hold the watcher up once an install is over.
  int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, (folder_ / "install").c_str(), IN_CREATE | IN_MODIFY), 0);
  // Plain integers are enough: the watcher thread changes them, and this thread reads them only
  // after join().
  int seen = 0, executable = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Catching a half-written file depends on timing, so the install is repeated until two sightings
  // or the 20 seconds are up.
  while (seen < 2 && std::chrono::steady_clock::now() < deadline) {
    std::atomic<bool> done{false};
    std::thread watcher([&] {
      // The buffer is read as inotify_event records below, so it must be aligned like one.
      alignas(inotify_event) char buffer[4096];
      while (!done) {
        pollfd p{watch, POLLIN, 0};
        // The short wait lets the thread look at done again at least every 20 ms when no event
        // comes.
        if (poll(&p, 1, 20) <= 0) continue;
        ssize_t n = read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
          // Records vary in length: a fixed head followed by len bytes of name. The position moves
          // on before any of the skips below, so a skipped record cannot be visited twice.
          auto* e = reinterpret_cast<inotify_event*>(buffer + at);
          at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
          // A record without a name has len 0, and its name must not be read. The prefix picks out
          // the temporary file and leaves out the program itself.
          if (e->len == 0 || !std::string(e->name).starts_with(".tessel-")) continue;
          struct stat st {};
          if (::stat((folder_ / "install" / e->name).c_str(), &st) != 0) continue;  // already in place
          if (static_cast<std::size_t>(st.st_size) >= release.size()) continue;     // complete
          ++seen;
          // Any of the three execute bits counts, be it the owner's, the group's or that of
          // others.
          if ((st.st_mode & 0111) != 0) ++executable;
        }
      }
    });
    ASSERT_TRUE(install_release(release_bytes, program_).ok());
    done = true;
    watcher.join();
  }
  close(watch);
  // Without a sighting the next check would pass having proved nothing. One is enough, although
  // the loop tries for two.
  EXPECT_GT(seen, 0) << "the file was never seen half written";
  EXPECT_EQ(executable, 0);
  // The bit has to be there once the install is complete, so it is set at some point after the
  // partial states seen above.
  EXPECT_TRUE((fs::status(program_).permissions() & fs::perms::owner_exec) != fs::perms::none);
  EXPECT_EQ(read_text(program_).size(), release.size());
}

// The stand-in program, copied to `program`, started with `appimage` as its $APPIMAGE.
class Probe {
 public:
  Probe(const fs::path& program, const std::optional<std::string>& appimage, const UpdaterSettings& settings) {
    // The first pipe carries the go-ahead to the program, the second its answer back.
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      if (appimage)
        setenv("APPIMAGE", appimage->c_str(), 1);
      else
        unsetenv("APPIMAGE");
      // The order is that of the probe's arguments: feed address, public key, authority file.
      execl(program.c_str(), program.c_str(), settings.endpoint.c_str(), settings.public_key.c_str(),
            settings.https.ca_file.c_str(), static_cast<char*>(nullptr));
      // Reached only when the program could not be started. _exit leaves at once, without running
      // the exit handlers or flushing the buffers copied from the test process.
      _exit(127);
    }
    // The parent drops the ends the child uses. If it kept the write end of the output, run()
    // would wait for an end of input that could not come.
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
    // Started once the process runs the program's file (its exec is done).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const std::string exe = "/proc/" + std::to_string(pid_) + "/exe";
    std::error_code ec;
    // Until exec is done the link still names the test program. Waiting for it means a test that
    // swaps the file after construction swaps one that is already running. A failed read gives an
    // empty path, which also keeps the loop waiting.
    while (fs::read_symlink(exe, ec) != program && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Lets it update itself; its one line of answer.
  std::string run() {
    (void)!write(in_, "go\n", 3);
    // Together with the close and waitpid below this uses the probe up, so run() can be called
    // once per object.
    close(in_);
    std::string text;
    char buffer[512];
    // Reads until the program closes its output by ending, so the install is over, done or
    // refused, when run() returns.
    for (ssize_t n; (n = read(out_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(out_);
    int status = 0;
    waitpid(pid_, &status, 0);
    return text;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
};

// Puts the probe program where UpdaterTest had its placeholder text and offers it a properly
// signed 1.7.0.
class ProbeTest : public UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    fs::copy_file(TESSEL_INSTALL_PROBE_PATH, program_, fs::copy_options::overwrite_existing);
    fs::permissions(program_, fs::perms::owner_all);
    offer("1.7.0", release_, sign_as(release_, "1.7.0"));
  }
  void TearDown() override {
    // The immutable mark has to go first, or the folder could not be removed.
    if (immutable_) (void)std::system(("chattr -i '" + (folder_ / "install").string() + "'").c_str());
    UpdaterTest::TearDown();
  }
  // Asks the server which paths it was sent. A check of the feed alone leaves only the manifest's
  // path there.
  bool downloaded() {
    for (const std::string& path : server_->paths())
      if (path == "/release/tessel") return true;
    return false;
  }
  std::vector<std::string> install_folder() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_ / "install")) names.push_back(entry.path().filename());
    return names;
  }

  // Not a runnable program, which is enough because the installed file is only read.
  const std::string release_ = "the new release";
  bool immutable_ = false;
};

TEST_F(ProbeTest, UpdatesItsOwnFileWhateverAppImageAnotherProgramLeft) {
  const fs::path other = folder_ / "other-program";
  struct Case {
    const char* name;
    std::optional<std::string> appimage;
  };
  // The variable may be absent, right, inherited from elsewhere or name nothing. The result has to
  // be the same each time, so the program must find its file by other means.
  const Case cases[] = {
      {"no APPIMAGE", std::nullopt},
      {"APPIMAGE naming this program", program_.string()},
      {"APPIMAGE inherited from another program", other.string()},
      {"APPIMAGE naming nothing", (folder_ / "missing").string()},
  };
  for (const Case& c : cases) {
    // The round before left the release's text in this place, so the probe has to be copied back
    // before it can be started.
    fs::copy_file(TESSEL_INSTALL_PROBE_PATH, program_, fs::copy_options::overwrite_existing);
    std::ofstream(other) << "another program";
    Probe probe(program_, c.appimage, settings_);
    EXPECT_EQ(probe.run(), "installed " + fs::canonical(program_).string() + "\n") << c.name;
    EXPECT_EQ(read_text(program_), release_) << c.name;
    // The file named by the inherited variable must come through untouched.
    EXPECT_EQ(read_text(other), "another program") << c.name;
  }
}

TEST_F(ProbeTest, AProgramReplacedWhileItRunsDoesNotInstall) {
  // The constructor returns with the program running and waiting for its line, so the swap below
  // happens before it looks at its own file.
  Probe probe(program_, std::nullopt, settings_);
  std::ofstream(folder_ / "install" / "next") << "what replaced it";
  // A rename puts a new file under the name while the process keeps running from the old one.
  // Writing into a file that is being executed would be refused by the system.
  fs::rename(folder_ / "install" / "next", program_);
  const std::string answer = probe.run();
  EXPECT_TRUE(answer.starts_with("refused replaced: ")) << answer;
  EXPECT_EQ(read_text(program_), "what replaced it");
  // "next" is gone through the rename, and the refused update left nothing of its own.
  EXPECT_EQ(install_folder(), std::vector<std::string>{"tessel"});
  EXPECT_FALSE(downloaded());
}

TEST_F(ProbeTest, AProgramItsUserMayNotWriteDownloadsNothing) {
  const fs::path install = folder_ / "install";
  if (geteuid() == 0) {
    // Permissions do not hold back the superuser; an immutable folder does.
    immutable_ = std::system(("chattr +i '" + install.string() + "' 2>/dev/null").c_str()) == 0;
    if (!immutable_) GTEST_SKIP() << "running as root where folders cannot be made immutable";
  } else {
    // Read and execute let the folder be listed and the program started, but no file can be
    // created or renamed in it.
    fs::permissions(install, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  }
  Probe probe(program_, std::nullopt, settings_);
  const std::string answer = probe.run();
  // Given back before the checks, so that the folder can be cleaned up even when one of them
  // fails. For the superuser TearDown lifts the mark instead.
  if (geteuid() != 0) fs::permissions(install, fs::perms::owner_all, fs::perm_options::replace);
  EXPECT_TRUE(answer.starts_with("refused not-writable: ")) << answer;
  // The refusal must come before the download, so a user who cannot install does not fetch the
  // release for nothing.
  EXPECT_FALSE(downloaded());
  EXPECT_EQ(install_folder(), std::vector<std::string>{"tessel"});
}

}  // namespace
}  // namespace tessel::update
