#include "desktop/page_channel/channel_folder.hpp"

#include <string>
#include <string_view>

#include "config/page_resources.hpp"
#include "desktop/page_channel/page_channel.hpp"
#include "platform/platform.hpp"

namespace tessel {

Expected<std::filesystem::path> write_page_channel_folder() {
  using Result = Expected<std::filesystem::path>;
  auto module = brotli_decompress(embedded_page_channel_module());
  if (!module) return Result::failure("the page channel extension cannot be unpacked: " + module.error());
  // A fresh folder each run: one left behind by a crash is never reused nor trusted, and the
  // web view loads every module it finds in the folder it is given. It is made only where no
  // other user can swap it for a folder of theirs.
  auto folder = platform::create_run_folder("tessel-page-channel-");
  if (!folder) return Result::failure("the page channel folder cannot be made: " + folder.error().message);
  // On a file system mounted "noexec" the web process could not load it, and the page would
  // silently have no channel.
  if (auto runs = platform::programs_may_run_from(folder.value()); !runs || !runs.value()) {
    remove_page_channel_folder(folder.value());
    return Result::failure(
        "the page channel extension cannot be loaded from " + folder.value().string() +
        (runs ? std::string(": its file system does not allow programs (noexec)") : ": " + runs.error().message));
  }
  const std::string_view bytes(reinterpret_cast<const char*>(module.value().data()), module.value().size());
  // Written under the checked folder without following links: the web process runs whatever
  // module it finds there.
  if (auto written = platform::create_file_in_run_folder(folder.value(), page_channel::kModuleFile, bytes, 0600);
      !written) {
    remove_page_channel_folder(folder.value());
    return Result::failure("the page channel extension cannot be written to " + folder.value().string() + ": " +
                           written.error().message);
  }
  return folder.value();
}

void remove_page_channel_folder(const std::filesystem::path& folder) {
  if (!folder.empty()) (void)platform::remove_folder_tree(folder);
}

void load_page_channel(WebKitWebContext* context, const std::filesystem::path& folder, const char* origin) {
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new("(si)", origin, static_cast<gint32>(page_channel::kProtocol)));
}

}  // namespace tessel
