#pragma once

#include <filesystem>

#include <webkit2/webkit2.h>

#include "base/result.hpp"

namespace tessel {

// The folder holding the page channel's extension beside this program: the build tree's, or
// an install's. An error names the places looked in.
Expected<std::filesystem::path> find_page_channel_folder();

// Has every web process of `context` load the extension from `folder`, for pages of `origin`.
void load_page_channel(WebKitWebContext* context, const std::filesystem::path& folder, const char* origin);

}  // namespace tessel
