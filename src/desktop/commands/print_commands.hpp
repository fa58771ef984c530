#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "desktop/commands/shell_group.hpp"

namespace tessel {

// "plugin:printing|print_pdf" {bytes, title}: answers "printed" or "cancelled" once the print
// dialog has closed.
void printing_command(Shell& shell, const std::string& key, const nlohmann::json& args, AnswerFn& answer);

}  // namespace tessel
