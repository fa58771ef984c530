#pragma once

#include <filesystem>

#include "desktop/app_shell.hpp"

namespace tessel {

// Creates the window "main" from the configuration, with its web view on the entry page; its
// web processes load the page channel's extension from `channel_folder`.
void create_main_window(Shell& shell, const std::filesystem::path& channel_folder);

}  // namespace tessel
