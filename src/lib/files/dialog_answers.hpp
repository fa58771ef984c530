#pragma once

// A dialog runner that shows nothing: each dialog takes the next line of an answer file as
// the chosen path, and an empty line (or no line left) as a cancel. A line ending in "/" is a
// folder: the path is that folder with the dialog's suggested name. The test driver always
// uses it when TESSEL_DIALOG_ANSWERS names a file; the window only when started for automation.

#include <filesystem>
#include <optional>

#include "lib/session/services.hpp"

namespace tessel {

inline constexpr const char* kDialogAnswersVariable = "TESSEL_DIALOG_ANSWERS";

DialogRunner answer_file_dialog_runner(std::filesystem::path answers_file);

// The answer-file runner for the file that TESSEL_DIALOG_ANSWERS names; nullopt when it is unset or empty.
std::optional<DialogRunner> dialog_runner_from_environment();

}  // namespace tessel
