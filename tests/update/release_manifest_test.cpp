/*
 * Covers the updater's decisions that need no network: filling the feed address, ordering versions
 * and reading the feed's answer. The address and answer tests measure against one fixed build,
 * 1.6.2 for linux on x86_64. read_release_answer has three outcomes that the tests keep apart: an
 * offer, a success without a value when there is nothing newer, and an error when the answer
 * cannot be used.
 */
#include "lib/update/release_manifest.hpp"

#include <gtest/gtest.h>

namespace tessel::update {
namespace {

// In order: current version, target, architecture and bundle type, as the filled address below
// shows.
RunningBuild build() { return {"1.6.2", "linux", "x86_64", "bin"}; }

TEST(ReleaseManifest, FillsThePlaceholdersOfTheAddress) {
  // {{target}} stands here twice, so replacing only the first occurrence would fail.
  EXPECT_EQ(fill_endpoint("https://h/{{target}}/{{arch}}/{{current_version}}?b={{bundle_type}}&t={{target}}", build()),
            "https://h/linux/x86_64/1.6.2?b=bin&t=linux");
  EXPECT_EQ(fill_endpoint("https://h/latest.json", build()), "https://h/latest.json");
}

TEST(ReleaseManifest, ComparesSemanticVersions) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // Numbers compare as numbers: 1.6.10 is above 1.6.9 and beta.2 below beta.10, where a comparison
  // of text would turn both round. A pre-release is below its own release yet above an earlier
  // one, and a leading "v" is ignored.
  const Case cases[] = {{"1.6.3", "1.6.2", 1},         {"1.6.2", "1.6.2", 0},
                        {"1.6.10", "1.6.9", 1},        {"v2.0.0", "1.9.9", 1},
                        {"1.7.0-beta.1", "1.7.0", -1}, {"1.7.0-beta.2", "1.7.0-beta.10", -1},
                        {"1.7.0-alpha", "1.6.2", 1},   {"1.6.1", "1.6.2", -1}};
  for (const Case& c : cases) EXPECT_EQ(compare_versions(c.a, c.b), c.order) << c.a << " vs " << c.b;
  // Two parts, a leading zero and a plain word are not versions. They give no value, which differs
  // from the 0 of equal versions.
  EXPECT_FALSE(compare_versions("1.6", "1.6.2").has_value());
  EXPECT_FALSE(compare_versions("1.06.2", "1.6.2").has_value());
  EXPECT_FALSE(compare_versions("latest", "1.6.2").has_value());
}

TEST(ReleaseManifest, OffersOnlyAStrictlyNewerVersionForThisPlatform) {
  // The Windows entry stands first, so taking the first platform instead of "linux-x86_64" would
  // give the wrong address and signature.
  const std::string newer = R"({"version":"1.7.0","notes":"Mejoras","pub_date":"2026-12-01T10:00:00Z",
    "platforms":{"windows-x86_64":{"url":"https://r/w.exe","signature":"W"},
                 "linux-x86_64":{"url":"https://r/tessel","signature":"SIG"}}})";
  auto offered = read_release_answer(200, newer, build());
  ASSERT_TRUE(offered.ok()) << offered.error();
  ASSERT_TRUE(offered.value().has_value());
  EXPECT_EQ(offered.value()->version, "1.7.0");
  EXPECT_EQ(offered.value()->current_version, "1.6.2");
  EXPECT_EQ(offered.value()->url, "https://r/tessel");
  EXPECT_EQ(offered.value()->signature, "SIG");
  EXPECT_EQ(offered.value()->body, "Mejoras");
  EXPECT_EQ(offered.value()->date, "2026-12-01T10:00:00Z");

  // Without a platforms table the address and signature are read from the top level. Notes and
  // date are optional, and stay without a value when absent.
  auto top_level = read_release_answer(200, R"({"version":"1.6.3","url":"https://r/t","signature":"S"})", build());
  ASSERT_TRUE(top_level.ok() && top_level.value());
  EXPECT_FALSE(top_level.value()->date.has_value());
  EXPECT_FALSE(top_level.value()->body.has_value());

  // The same version and an older one are successful checks that offer nothing, so a feed that
  // lags behind is not an error.
  for (const char* same_or_older : {R"({"version":"1.6.2","url":"https://r/t","signature":"S"})",
                                    R"({"version":"1.5.9","url":"https://r/t","signature":"S"})"}) {
    auto answer = read_release_answer(200, same_or_older, build());
    ASSERT_TRUE(answer.ok());
    EXPECT_FALSE(answer.value().has_value()) << same_or_older;
  }
  // Status 204 means no update. Its empty body must not be read as JSON, which would fail.
  auto none = read_release_answer(204, "", build());
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none.value().has_value());
}

TEST(ReleaseManifest, FailsTheCheckOnABadAnswer) {
  // Besides broken JSON and a wrong top-level type, these lack a usable version, an entry for this
  // platform, or a signature. The last one is complete and newer, and fails only because its
  // download address is not https.
  const char* bad[] = {
      "not json",
      "[]",
      R"({"notes":"no version"})",
      R"({"version":"soon","url":"https://r/t","signature":"S"})",
      R"({"version":"1.7.0","platforms":{"windows-x86_64":{"url":"https://r/w","signature":"S"}}})",
      R"({"version":"1.7.0","url":"https://r/t"})",
      R"({"version":"1.7.0","url":"http://r/t","signature":"S"})",
  };
  for (const char* body : bad) EXPECT_FALSE(read_release_answer(200, body, build()).ok()) << body;
  EXPECT_FALSE(read_release_answer(404, "", build()).ok());
  EXPECT_FALSE(read_release_answer(500, R"({"version":"1.7.0"})", build()).ok());
}

}  // namespace
}  // namespace tessel::update
