#pragma once

#include <optional>
#include <string>

#include "config/app_config.hpp"

namespace tessel {

inline constexpr std::size_t kContextThreadStack = 8u * 1024u * 1024u;

struct ContextThreadResult {
  std::optional<AppContext> context;
  std::string error;           // why there is no context
  bool thread_failed = false;  // the thread could not even be started
};

// Builds the application context on a thread of its own with an 8 MiB stack and waits for it.
ContextThreadResult run_context_thread(PageResources resources);

}  // namespace tessel
