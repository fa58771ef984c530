/*
 * Exercises how a requested path becomes one of the bundled page files, and how that file is
 * unpacked and labelled for the page. The tests compress a small made-up site with Brotli, then
 * ask for paths through resolve_resource_path and serve_resource. Paths that match no file end at
 * /index.html, so the last part of the file checks what happens when that page is absent or the
 * compressed bytes are damaged.
 */
#include <gtest/gtest.h>

#include <array>

#include <brotli/encode.h>

#include "config/page_resources.hpp"

namespace tessel {
namespace {

// The encoder reads `size` as the room available and writes the real length back into it, so the
// buffer must be cut to that length; the unused tail would otherwise count as compressed data.
std::vector<std::uint8_t> pack(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 64);
  size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
  out.resize(size);
  return out;
}

// Holding the compressed buffers beside the list gives them the same lifetime, whether or not an
// entry copies its bytes.
struct Fixture {
  std::vector<std::vector<std::uint8_t>> packed;
  std::vector<PageResource> files;
  PageResources resources() const { return PageResources{files}; }
};

Fixture make_fixture() {
  // /index.html has to stay first: a later test drops the entry page by erasing the first element.
  static const std::pair<std::string_view, std::string_view> kFiles[] = {
      {"/index.html", "<!doctype html><title>entry</title>"},
      {"/assets/index-CAUadOZi.js", "console.log('main')"},
      {"/assets/index-DnWRWNuW.css", "body{}"},
      {"/robots.txt", "User-agent: *"},
      {"/docs/index.html", "<p>docs</p>"},
      {"/about.html", "<p>about</p>"},
      {"/favicon.ico", "ICO"},
      {"/assets/icon-light-CDNDrIQi.svg", "<svg/>"},
  };
  Fixture f;
  f.packed.reserve(std::size(kFiles));
  for (auto [path, text] : kFiles) {
    f.packed.push_back(pack(text));
    f.files.push_back(PageResource{path, f.packed.back()});
  }
  return f;
}

TEST(PageResources, LookupRule) {
  Fixture f = make_fixture();
  // An exact file wins, also after a trailing slash is dropped or %2D is decoded to "-". Otherwise
  // "/about" finds about.html and "/docs" finds docs/index.html; whatever is left, broken escapes
  // included, gets the entry page.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/proyectos", "/index.html"},
      {"/proyectos/", "/index.html"},
      {"/clientes/1234-abcd", "/index.html"},
      {"/assets/index-CAUadOZi.js", "/assets/index-CAUadOZi.js"},
      {"/assets/index-CAUadOZi.js/", "/assets/index-CAUadOZi.js"},
      {"/assets/index%2DCAUadOZi.js", "/assets/index-CAUadOZi.js"},
      {"/robots.txt", "/robots.txt"},
      {"/about", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/../../etc/passwd", "/index.html"},
      {"/%FF%FE", "/index.html"},
      {"/assets/%zz", "/index.html"},
  };
  for (auto [requested, expected] : cases) {
    SCOPED_TRACE(std::string(requested));
    EXPECT_EQ(resolve_resource_path(f.resources(), requested), std::string(expected));
  }
}

TEST(PageResources, ServesDecompressedBytesWithContentType) {
  Fixture f = make_fixture();
  auto served = serve_resource(f.resources(), "/proyectos");
  ASSERT_TRUE(served.ok());
  EXPECT_EQ(std::string(served.value().bytes.begin(), served.value().bytes.end()),
            "<!doctype html><title>entry</title>");
  EXPECT_EQ(served.value().content_type, "text/html");

  const std::pair<std::string_view, std::string_view> types[] = {
      {"/assets/index-CAUadOZi.js", "text/javascript"},
      {"/assets/index-DnWRWNuW.css", "text/css"},
      {"/robots.txt", "text/plain"},
      {"/favicon.ico", "image/vnd.microsoft.icon"},
      {"/assets/icon-light-CDNDrIQi.svg", "image/svg+xml"},
  };
  for (auto [path, type] : types) {
    auto r = serve_resource(f.resources(), path);
    ASSERT_TRUE(r.ok()) << path;
    EXPECT_EQ(r.value().content_type, type) << path;
  }
  EXPECT_EQ(content_type_for("/a/b.unknown"), "application/octet-stream");
  // The dot belongs to the folder, so the file "c" has no extension.
  EXPECT_EQ(content_type_for("/a.b/c"), "application/octet-stream");
}

TEST(PageResources, WithoutEntryPageUnknownPathsAreNotFound) {
  Fixture f = make_fixture();
  f.files.erase(f.files.begin());  // drop /index.html
  EXPECT_FALSE(resolve_resource_path(f.resources(), "/proyectos").has_value());
  EXPECT_FALSE(serve_resource(f.resources(), "/").ok());
  EXPECT_TRUE(serve_resource(f.resources(), "/robots.txt").ok());
}

TEST(PageResources, CorruptCompressedBytesAreAnError) {
  const std::array<std::uint8_t, 5> junk = {1, 2, 3, 4, 5};
  EXPECT_FALSE(brotli_decompress(junk).ok());
  // The unpacked text is far larger than its compressed form, so the output size cannot be judged
  // from the input size.
  auto good = pack(std::string(300000, 'x'));
  auto big = brotli_decompress(good);
  ASSERT_TRUE(big.ok());
  EXPECT_EQ(big.value().size(), 300000u);
  // One missing byte leaves the stream unfinished, which must give an error and not a shortened
  // result.
  good.pop_back();
  EXPECT_FALSE(brotli_decompress(good).ok());
}

}  // namespace
}  // namespace tessel
