// A stand-in for the window program in the updater's tests: a program of its own, copied where a
// test likes, that updates itself the way the window does (ask the feed, see whether its own file
// can be replaced, and only then download and install). It waits for a line on its input before
// it starts, so that a test can change its file while it runs.
//
//   install_probe <feed address> <public key> <certificate authority file>
//
// Prints one line: "installed <path>", "refused <why>: <message>" or "failed: <message>".

#include <iostream>
#include <string>

#include "lib/update/updater.hpp"

int main(int argc, char** argv) {
  using namespace tessel::update;
  if (argc != 4) return 64;
  UpdaterSettings settings;
  settings.endpoint = argv[1];
  settings.public_key = argv[2];
  settings.https.ca_file = argv[3];
  std::string go;
  std::getline(std::cin, go);

  if (auto prepared = prepare_updater(settings); !prepared) {
    std::cout << "failed: " << prepared.error() << std::endl;
    return 1;
  }
  auto found = check_for_update(settings, running_build("1.6.2"));
  if (!found || !found.value()) {
    std::cout << "failed: " << (found ? "no update" : found.error()) << std::endl;
    return 1;
  }
  auto target = program_to_replace();
  if (!target) {
    const char* why = target.error().block == InstallBlock::ProgramReplaced ? "replaced"
                      : target.error().block == InstallBlock::NotWritable   ? "not-writable"
                                                                            : "unknown";
    std::cout << "refused " << why << ": " << target.error().message << std::endl;
    return 2;
  }
  auto bytes = download_release(settings, *found.value(), nullptr);
  if (!bytes) {
    std::cout << "failed: " << bytes.error() << std::endl;
    return 1;
  }
  if (auto installed = install_release(bytes.value(), target.value()); !installed) {
    std::cout << "failed: " << installed.error() << std::endl;
    return 1;
  }
  std::cout << "installed " << target.value().string() << std::endl;
  return 0;
}
