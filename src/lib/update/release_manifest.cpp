/*
 * Decides from a release feed's answer whether a newer build exists and where to fetch it.
 * running_build describes the current program, fill_endpoint puts those values into the feed's
 * address, and read_release_answer parses the reply, ranks the versions with compare_versions and
 * picks the entry for the platform. The result is an offer, an empty optional when there is
 * nothing newer, or a failure with its text. The signature is only carried along here; it is not
 * checked.
 */
#include "lib/update/release_manifest.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <vector>

#include "lib/update/program_file.hpp"

namespace tessel::update {
namespace {

using json = nlohmann::json;

// An empty `pre` marks a full release; otherwise it holds the pre-release identifiers, so
// "1.7.0-rc.2" keeps "rc" and "2".
struct Version {
  long long major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;
};

// The whole text must be one number that fits: empty text, "01", "1x" and a value too large for
// long long are refused, while "0" is accepted.
bool read_number(std::string_view text, long long& out) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

std::optional<Version> parse_version(std::string_view text) {
  if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
  // Build metadata is cut before the dash is looked for, as it may hold dashes itself: "1.2.0+a-b"
  // is the release 1.2.0, not a pre-release.
  if (auto plus = text.find('+'); plus != std::string_view::npos) text = text.substr(0, plus);
  std::string_view pre;
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    pre = text.substr(dash + 1);
    text = text.substr(0, dash);
    if (pre.empty()) return std::nullopt;
  }
  Version v;
  long long* parts[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    auto dot = text.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return std::nullopt;
    if (!read_number(text.substr(0, dot), *parts[i])) return std::nullopt;
    text = i < 2 ? text.substr(dot + 1) : std::string_view{};
  }
  while (!pre.empty()) {
    auto dot = pre.find('.');
    auto id = pre.substr(0, dot);
    // Two dots in a row, as in "rc..1", leave an empty identifier and make the whole version
    // invalid.
    if (id.empty()) return std::nullopt;
    v.pre.emplace_back(id);
    pre = dot == std::string_view::npos ? std::string_view{} : pre.substr(dot + 1);
  }
  return v;
}

// Numbers compare by value, so "9" comes before "10"; a number comes before a word; two words
// compare byte by byte.
int compare_identifier(const std::string& a, const std::string& b) {
  long long na = 0, nb = 0;
  bool a_num = read_number(a, na), b_num = read_number(b, nb);
  if (a_num && b_num) return na < nb ? -1 : na > nb ? 1 : 0;
  if (a_num != b_num) return a_num ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a value that contains `from` is not expanded
  // again. `from` must not be empty, or the loop would keep finding it.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// A missing key, a null and a value of another type all give nullopt; the caller decides whether
// that is an error.
std::optional<std::string> text_field(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

RunningBuild running_build(std::string version) {
  RunningBuild build;
  build.version = std::move(version);
  build.target = "linux";
#if defined(__x86_64__)
  build.arch = "x86_64";
#elif defined(__aarch64__)
  build.arch = "aarch64";
#elif defined(__i386__)
  build.arch = "i686";
#else
  build.arch = "unknown";
#endif
  build.bundle_type = own_appimage() ? "appimage" : "bin";
  return build;
}

std::string fill_endpoint(std::string_view endpoint, const RunningBuild& build) {
  std::string url(endpoint);
  replace_all(url, "{{current_version}}", build.version);
  replace_all(url, "{{target}}", build.target);
  replace_all(url, "{{arch}}", build.arch);
  replace_all(url, "{{bundle_type}}", build.bundle_type);
  return url;
}

std::optional<int> compare_versions(std::string_view a, std::string_view b) {
  auto va = parse_version(a), vb = parse_version(b);
  if (!va || !vb) return std::nullopt;
  for (auto [x, y] : {std::pair{va->major, vb->major}, {va->minor, vb->minor}, {va->patch, vb->patch}})
    if (x != y) return x < y ? -1 : 1;
  // A pre-release comes before its release.
  if (va->pre.empty() != vb->pre.empty()) return va->pre.empty() ? 1 : -1;
  // The first differing identifier decides: for "rc.2" and "rc.10" the words tie, then 2 < 10
  // gives -1.
  for (std::size_t i = 0; i < va->pre.size() && i < vb->pre.size(); ++i)
    if (int c = compare_identifier(va->pre[i], vb->pre[i])) return c;
  // With all shared identifiers equal, the shorter list comes first: "rc" before "rc.1".
  if (va->pre.size() != vb->pre.size()) return va->pre.size() < vb->pre.size() ? -1 : 1;
  return 0;
}

Expected<std::optional<ReleaseOffer>> read_release_answer(long status, std::string_view body,
                                                          const RunningBuild& build) {
  using R = Expected<std::optional<ReleaseOffer>>;
  // Tested before the 2xx range, since an answer without a body would fail as JSON below.
  if (status == 204) return std::optional<ReleaseOffer>{};
  if (status < 200 || status > 299)
    return R::failure("the release feed answered with status " + std::to_string(status));
  // With exceptions turned off, malformed text gives a discarded value, which the next line tests.
  json manifest = json::parse(body, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) return R::failure("the release manifest is not a JSON object");
  auto version = text_field(manifest, "version");
  if (!version) return R::failure("the release manifest has no version");
  auto order = compare_versions(*version, build.version);
  if (!order) return R::failure("the release manifest's version is not a version: " + *version);
  // Settled before the platform lookup, so a manifest that is not newer raises no error for
  // lacking an entry for this platform.
  if (*order <= 0) return std::optional<ReleaseOffer>{};

  ReleaseOffer offer;
  offer.current_version = build.version;
  offer.version = *version;
  // The offer carries the bare number, "v1.7.0" becoming "1.7.0", because download_release builds
  // the expected signed comment from it.
  if (!version->empty() && (version->front() == 'v' || version->front() == 'V')) offer.version.erase(0, 1);
  offer.date = text_field(manifest, "pub_date");
  offer.body = text_field(manifest, "notes");
  offer.platform = build.target + "-" + build.arch;

  const json* entry = nullptr;
  if (auto platforms = manifest.find("platforms"); platforms != manifest.end() && platforms->is_object()) {
    // The key with the bundle type is tried first, then the general one: "linux-x86_64-appimage"
    // before "linux-x86_64".
    for (const std::string& key :
         {build.target + "-" + build.arch + "-" + build.bundle_type, build.target + "-" + build.arch}) {
      if (auto it = platforms->find(key); it != platforms->end() && it->is_object()) {
        entry = &*it;
        break;
      }
    }
    if (!entry) return R::failure("the release manifest has no entry for " + build.target + "-" + build.arch);
  } else {
    // Without a "platforms" object the manifest describes a single release, with url and signature
    // at its top level.
    entry = &manifest;
  }
  auto url = text_field(*entry, "url");
  auto signature = text_field(*entry, "signature");
  if (!url || !signature) return R::failure("the release manifest's entry lacks its url or signature");
  if (!url->starts_with("https://")) return R::failure("the release address is not HTTPS: " + *url);
  offer.url = *url;
  offer.signature = *signature;
  return std::optional<ReleaseOffer>(std::move(offer));
}

}  // namespace tessel::update
