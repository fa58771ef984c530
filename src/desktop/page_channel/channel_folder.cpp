#include "desktop/page_channel/channel_folder.hpp"

#include <string>
#include <system_error>

#include "desktop/page_channel/page_channel.hpp"
#include "platform/platform.hpp"

namespace tessel {

Expected<std::filesystem::path> find_page_channel_folder() {
  auto self = platform::running_program_path();
  if (!self)
    return Expected<std::filesystem::path>::failure("the page channel extension cannot be found: " +
                                                    self.error().message);
  const std::filesystem::path beside = self.value().parent_path();
  std::string looked;
  for (const char* relative : {page_channel::kBuildTreeFolder, page_channel::kInstalledFolder}) {
    const std::filesystem::path folder = (beside / relative).lexically_normal();
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder / page_channel::kModuleFile, ec)) return folder;
    looked += (looked.empty() ? "" : ", ") + folder.string();
  }
  return Expected<std::filesystem::path>::failure(std::string("the page channel extension ") +
                                                  page_channel::kModuleFile + " is missing (looked in " + looked + ")");
}

void load_page_channel(WebKitWebContext* context, const std::filesystem::path& folder, const char* origin) {
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new("(si)", origin, static_cast<gint32>(page_channel::kProtocol)));
}

}  // namespace tessel
