#pragma once

// The document commands: printed documents written or opened, their save dialog, and images
// read for the interface.

#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/commands/command_body.hpp"

namespace tessel {

CommandAnswer pdf_write_file(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
CommandAnswer pdf_write_temp_and_open(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
CommandAnswer pdf_pick_save_path(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);
// The file's bytes as an array of numbers, not as a text.
CommandAnswer read_image_bytes(AppServices&, RuntimeState&, std::string_view, const nlohmann::json&);

}  // namespace tessel
