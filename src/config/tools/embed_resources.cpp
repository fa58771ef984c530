// Build-time tool: compresses every file of the built interface with Brotli and writes a C++
// source holding the table of paths and compressed bytes that the executable serves from; or,
// with --file, one file compressed the same way, answered by a function of the given name
// (declared in the given header) in namespace tessel.
//   tessel-embed-resources <output.cpp> <built interface folder>
//   tessel-embed-resources --file <output.cpp> <file> <header> <function>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <brotli/encode.h>

namespace fs = std::filesystem;

static std::vector<std::uint8_t> compress(const std::string& data) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(data.size()) + 1024);
  size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const std::uint8_t*>(data.data()), &size, out.data())) {
    std::cerr << "embed-resources: compression failed\n";
    std::exit(1);
  }
  out.resize(size);
  return out;
}

static void write_bytes(std::ostringstream& src, const std::vector<std::uint8_t>& packed) {
  for (size_t i = 0; i < packed.size(); ++i) src << (i % 24 == 0 ? "\n" : "") << unsigned(packed[i]) << ",";
}

// Leaves an unchanged source alone so the executable is not relinked for nothing.
static int write_if_changed(const fs::path& output, const std::string& text) {
  {
    std::ifstream old(output, std::ios::binary);
    std::ostringstream current;
    current << old.rdbuf();
    if (old && current.str() == text) return 0;
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << text;
  return out ? 0 : 1;
}

static int embed_one_file(const fs::path& output, const fs::path& file, const std::string& header,
                          const std::string& function) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in || bytes.str().empty()) {
    std::cerr << "embed-resources: " << file.string() << " cannot be read\n";
    return 1;
  }
  std::ostringstream src;
  src << "// Generated at build time from " << file.filename().string() << ". Do not edit.\n"
      << "#include \"" << header << "\"\n\nnamespace tessel {\nnamespace {\nconst std::uint8_t kFile[] = {";
  write_bytes(src, compress(bytes.str()));
  src << "};\n}  // namespace\n\nstd::span<const std::uint8_t> " << function
      << "() { return kFile; }\n\n}  // namespace tessel\n";
  return write_if_changed(output, src.str());
}

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--file") return embed_one_file(argv[2], argv[3], argv[4], argv[5]);
  if (argc != 3) {
    std::cerr << "usage: tessel-embed-resources <output.cpp> <folder>\n"
              << "       tessel-embed-resources --file <output.cpp> <file> <header> <function>\n";
    return 2;
  }
  const fs::path output = argv[1], root = argv[2];
  if (!fs::is_regular_file(root / "index.html")) {
    std::cerr << "embed-resources: " << (root / "index.html").string()
              << " is missing; build the interface first (scripts/build.sh)\n";
    return 1;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());

  std::ostringstream src;
  src << "// Generated at build time from the built interface. Do not edit.\n"
      << "#include \"config/page_resources.hpp\"\n\nnamespace tessel {\nnamespace {\n";
  std::ostringstream table;
  size_t index = 0;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto packed = compress(bytes.str());
    std::string key = "/" + fs::relative(file, root).generic_string();
    src << "const std::uint8_t kFile" << index << "[] = {";
    write_bytes(src, packed);
    src << "};\n";
    std::string quoted;
    for (char c : key) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    table << "    {\"" << quoted << "\", {kFile" << index << ", sizeof kFile" << index << "}},\n";
    ++index;
  }
  src << "const PageResource kFiles[] = {\n"
      << table.str() << "};\n}  // namespace\n\n"
      << "PageResources embedded_page_resources() { return PageResources{kFiles}; }\n\n}  // namespace tessel\n";

  return write_if_changed(output, src.str());
}
