#pragma once

#include <functional>

namespace tessel {

// Runs `fn` on the GTK main loop, from any thread, always later: never on the calling thread.
// Nothing runs once the loop has ended.
void run_on_main(std::function<void()> fn);

}  // namespace tessel
