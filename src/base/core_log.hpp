#pragma once

#include <string_view>

namespace tessel {

// The core's few warnings about failures that do not stop an operation (the automatic backup,
// the checkpoint before a backup). They go to standard error under the target "app_lib".
void log_warning(std::string_view text);

}  // namespace tessel
