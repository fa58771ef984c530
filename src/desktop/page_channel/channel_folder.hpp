#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include <webkit2/webkit2.h>

#include "base/result.hpp"

namespace tessel {

// The page channel's extension, Brotli-compressed, carried inside the program itself: the
// program and its extension always come from the same build, also after an update has replaced
// the program's one file. Generated at build time.
std::span<const std::uint8_t> embedded_page_channel_module();

// Writes the extension into a folder made for this run alone (fresh name, only this user may
// enter it) and answers that folder. The error is one line saying what failed.
Expected<std::filesystem::path> write_page_channel_folder();

// Removes that folder with the extension in it. Safe to call more than once.
void remove_page_channel_folder(const std::filesystem::path& folder);

// Has every web process of `context` load the extension from `folder`, for pages of `origin`.
void load_page_channel(WebKitWebContext* context, const std::filesystem::path& folder, const char* origin);

}  // namespace tessel
