/*
 * Turns a requested path into a file's bytes and content type, out of a table of Brotli-compressed
 * entries held in memory. The request is decoded and matched against a few candidate paths, then
 * the winning entry is unpacked and its type chosen from its own extension. No state is kept
 * between calls, so each request decompresses its entry afresh.
 */
#include "config/page_resources.hpp"

#include <algorithm>

#include <brotli/decode.h>

#include "base/text.hpp"

namespace tessel {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    // Both digits must lie inside the text; a broken escape such as "%4" or "%zz" is copied as it
    // stands. "%2F" gives 2 * 16 + 15 = 47, a slash. Output is not decoded again, so "%2541" ends
    // as "%41".
    if (in[i] == '%' && i + 2 < in.size()) {
      int hi = hex_value(in[i + 1]), lo = hex_value(in[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(in[i]);
  }
  return out;
}

const PageResource* find(const PageResources& resources, std::string_view path) {
  auto it = std::find_if(resources.files.begin(), resources.files.end(),
                         [&](const PageResource& r) { return r.path == path; });
  return it == resources.files.end() ? nullptr : &*it;
}

}  // namespace

std::optional<std::string> resolve_resource_path(const PageResources& resources, std::string_view requested) {
  if (requested.ends_with('/')) requested.remove_suffix(1);
  std::string path = utf8_or_replacement(percent_decode(requested));
  // The leading slash goes so that "/clients" and "clients" build the same candidates, each of
  // which puts one back.
  if (path.starts_with('/')) path.erase(0, 1);
  if (path.empty()) path = "index.html";
  // Order decides: an exact file beats the ".html" and folder forms. Since the last candidate is
  // the entry page, an unknown path still gets an answer, and nullopt comes back only when the
  // table has no "/index.html".
  for (const std::string& candidate :
       {"/" + path, "/" + path + ".html", "/" + path + "/index.html", std::string("/index.html")}) {
    if (find(resources, candidate)) return candidate;
  }
  return std::nullopt;
}

std::string content_type_for(std::string_view path) {
  struct Entry {
    std::string_view ext, type;
  };
  static constexpr Entry kTypes[] = {
      {".html", "text/html"},        {".js", "text/javascript"},    {".mjs", "text/javascript"},
      {".css", "text/css"},          {".svg", "image/svg+xml"},     {".ico", "image/vnd.microsoft.icon"},
      {".png", "image/png"},         {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},       {".gif", "image/gif"},         {".txt", "text/plain"},
      {".json", "application/json"}, {".woff2", "font/woff2"},      {".woff", "font/woff"},
      {".ttf", "font/ttf"},          {".wasm", "application/wasm"}, {".map", "application/json"},
  };
  auto dot = path.rfind('.');
  auto slash = path.rfind('/');
  // A dot before the last slash belongs to a folder name: "/v1.2/readme" has no extension and gets
  // the fallback type.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    std::string ext(path.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const Entry& e : kTypes)
      if (e.ext == ext) return std::string(e.type);
  }
  return "application/octet-stream";
}

Expected<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> compressed) {
  using Result = Expected<std::vector<std::uint8_t>>;
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return Result::failure("brotli: out of memory");
  std::vector<std::uint8_t> out;
  size_t available_in = compressed.size();
  const std::uint8_t* next_in = compressed.data();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // The starting value forces a first pass. Each pass adds at most 64 KiB, so 150000 bytes need at
  // least three. Truncated input asks for more input, which ends the loop and counts as a failure
  // below.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::uint8_t buffer[64 * 1024];
    size_t available_out = sizeof buffer;
    std::uint8_t* next_out = buffer;
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    out.insert(out.end(), buffer, next_out);
  }
  BrotliDecoderDestroyInstance(state);
  // Bytes left over after a complete stream also mean the entry is damaged.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) return Result::failure("brotli: corrupt resource");
  return out;
}

Expected<ServedResource> serve_resource(const PageResources& resources, std::string_view requested) {
  using Result = Expected<ServedResource>;
  auto path = resolve_resource_path(resources, requested);
  if (!path) return Result::failure("not found: " + std::string(requested));
  // find() cannot return null here, because resolve_resource_path() returns only paths it has just
  // found in this same table.
  auto bytes = brotli_decompress(find(resources, *path)->brotli);
  if (!bytes) return Result::failure(bytes.error());
  return ServedResource{*path, content_type_for(*path), std::move(bytes).value()};
}

}  // namespace tessel
