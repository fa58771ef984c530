#include "lib/update/updater.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "https_test_server.hpp"
#include "release_signer.hpp"

namespace tessel::update {
namespace {

namespace fs = std::filesystem;
using testing::HttpsTestServer;
using testing::ReleaseSigner;
using testing::Route;

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tessel-update-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    fs::create_directories(folder_ / "certs");
    fs::create_directories(folder_ / "install");
    server_ = std::make_unique<HttpsTestServer>(folder_ / "certs");
    settings_.endpoint = server_->url("/{{target}}/{{arch}}/{{current_version}}/latest.json");
    settings_.public_key = signer_.public_key_text();
    settings_.https.ca_file = server_->ca_file();
    program_ = folder_ / "install" / "tessel";
    std::ofstream(program_) << "old program";
    fs::permissions(program_, fs::perms::owner_all);
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(folder_);
  }

  std::string manifest_path() const { return "/" + build_.target + "/" + build_.arch + "/1.6.2/latest.json"; }
  void offer(const std::string& version, const std::string& body, const std::string& signature) {
    server_->set("/release/tessel", Route{200, body});
    std::string platform = build_.target + "-" + build_.arch;
    server_->set(manifest_path(), Route{200, R"({"version":")" + version + R"(","notes":"n","platforms":{")" +
                                                 platform + R"(":{"url":")" + server_->url("/release/tessel") +
                                                 R"(","signature":")" + signature + R"("}}})"});
  }
  std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

  fs::path folder_;
  fs::path program_;
  ReleaseSigner signer_;
  RunningBuild build_ = running_build("1.6.2");
  UpdaterSettings settings_;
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

  offer("1.7.0", "x", "s");
  auto newer = check_for_update(settings_, build_);
  ASSERT_TRUE(newer.ok()) << newer.error();
  ASSERT_TRUE(newer.value().has_value());
  EXPECT_EQ(newer.value()->version, "1.7.0");

  server_->set(manifest_path(), Route{500, "oops"});
  EXPECT_FALSE(check_for_update(settings_, build_).ok());

  UpdaterSettings untrusted = settings_;
  untrusted.https.ca_file.clear();  // the test authority is unknown to the system's store
  EXPECT_FALSE(check_for_update(untrusted, build_).ok());

  UpdaterSettings plain = settings_;
  plain.endpoint = "http://127.0.0.1:1/latest.json";
  EXPECT_FALSE(check_for_update(plain, build_).ok());
  EXPECT_FALSE(check_for_update(UpdaterSettings{}, build_).ok());
}

TEST_F(UpdaterTest, StartsOnlyWithAnHttpsFeedOrNone) {
  EXPECT_TRUE(prepare_updater(UpdaterSettings{}).ok());
  EXPECT_TRUE(prepare_updater(settings_).ok());
  UpdaterSettings plain = settings_;
  plain.endpoint = "http://example.invalid/latest.json";
  EXPECT_FALSE(prepare_updater(plain).ok());
}

TEST_F(UpdaterTest, InstallsAGoodDownloadInPlaceWithProgressInOrder) {
  std::string release(100000, 'n');
  offer("1.7.0", release, signer_.sign(bytes(release)));
  auto found = check_for_update(settings_, build_);
  ASSERT_TRUE(found.ok() && found.value()) << (found.ok() ? "no offer" : found.error());

  std::vector<DownloadEvent> events;
  auto downloaded = download_release(settings_, *found.value(), [&](const DownloadEvent& e) { events.push_back(e); });
  ASSERT_TRUE(downloaded.ok()) << downloaded.error();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().kind, DownloadEvent::Kind::Started);
  EXPECT_EQ(events.front().content_length, release.size());
  EXPECT_EQ(events.back().kind, DownloadEvent::Kind::Finished);
  std::uint64_t received = 0;
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, DownloadEvent::Kind::Progress);
    received += events[i].chunk_length;
  }
  EXPECT_EQ(received, release.size());

  ASSERT_TRUE(install_release(downloaded.value(), program_).ok());
  EXPECT_EQ(read_text(program_), release);
  EXPECT_TRUE((fs::status(program_).permissions() & fs::perms::owner_exec) != fs::perms::none);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "install"), fs::directory_iterator{}), 1);
}

TEST_F(UpdaterTest, StartsWithoutALengthWhenNoneIsAnnounced) {
  std::string release = "small release";
  offer("1.7.0", release, signer_.sign(bytes(release)));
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
  const Case cases[] = {
      {"tampered download", "the evil release", signer_.sign(bytes(release)), signer_.public_key_text()},
      {"wrong key id", release, other.sign(bytes(release)), signer_.public_key_text()},
      {"empty key", release, signer_.sign(bytes(release)), ""},
  };
  for (const Case& c : cases) {
    offer("1.7.0", c.served, c.signature);
    UpdaterSettings settings = settings_;
    settings.public_key = c.key;
    auto found = check_for_update(settings, build_);
    ASSERT_TRUE(found.ok() && found.value()) << c.name;  // an update is still offered
    bool finished = false;
    auto downloaded = download_release(settings, *found.value(), [&](const DownloadEvent& e) {
      finished = finished || e.kind == DownloadEvent::Kind::Finished;
    });
    EXPECT_FALSE(downloaded.ok()) << c.name;
    EXPECT_FALSE(finished) << c.name;
    EXPECT_EQ(read_text(program_), "old program") << c.name;
  }
  EXPECT_FALSE(install_release({}, program_).ok());
  EXPECT_EQ(read_text(program_), "old program");
}

}  // namespace
}  // namespace tessel::update
