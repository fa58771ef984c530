#pragma once

// The interface's built files, carried inside the executable compressed with Brotli and served
// to the window by path. Nothing here reads the disk: a request path only selects a table entry.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace tessel {

struct PageResource {
  std::string_view path;                 // begins with "/", e.g. "/index.html"
  std::span<const std::uint8_t> brotli;  // the file's bytes, compressed on their own
};

struct PageResources {
  std::span<const PageResource> files;
};

struct ServedResource {
  std::string path;  // the table path that answered
  std::string content_type;
  std::vector<std::uint8_t> bytes;
};

// The table entry that answers a requested path: one trailing "/" dropped, percent-decoded,
// then the path itself, the path + ".html", the path + "/index.html", and lastly the entry page.
std::optional<std::string> resolve_resource_path(const PageResources& resources, std::string_view requested);

// Content type by the path's extension.
std::string content_type_for(std::string_view path);

// Decompresses the resource that answers `requested`; fails when none does.
Expected<ServedResource> serve_resource(const PageResources& resources, std::string_view requested);

Expected<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> compressed);

}  // namespace tessel

namespace tessel {
// The table generated from the built interface at build time; linked into the executable only.
PageResources embedded_page_resources();
}  // namespace tessel
