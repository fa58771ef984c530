#pragma once

// A dialog runner that shows nothing: each dialog takes the next line of an answer file as
// the chosen path, and an empty line (or no line left) as a cancel. A line ending in "/" is a
// folder: the path is that folder with the dialog's suggested name. The test driver always
// uses it when TESSEL_DIALOG_ANSWERS names a file; the window only when started for automation.
// When TESSEL_DIALOG_REQUESTS names a file too, every dialog asked for is written there, one JSON
// line each, before its answer is read: a test sees what the chooser would have been opened with.

#include <filesystem>
#include <optional>
#include <string>

#include "lib/session/services.hpp"

namespace tessel {

inline constexpr const char* kDialogAnswersVariable = "TESSEL_DIALOG_ANSWERS";
inline constexpr const char* kDialogRequestsVariable = "TESSEL_DIALOG_REQUESTS";

DialogRunner answer_file_dialog_runner(std::filesystem::path answers_file,
                                       std::optional<std::filesystem::path> requests_file = std::nullopt);

// One dialog request as a line of the requests file: {"kind":"open"|"save"|"folder", "filter":
// {"name","extensions"} or null, "startFolder", "suggestedName", "selectedFile" (text or null)}.
std::string dialog_request_json(const DialogRequest& request);

// The answer-file runner for the file that TESSEL_DIALOG_ANSWERS names; nullopt when it is unset or empty.
std::optional<DialogRunner> dialog_runner_from_environment();

}  // namespace tessel
