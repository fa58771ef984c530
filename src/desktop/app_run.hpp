#pragma once

namespace tessel {

// Starts the program: state, services, the application context (on its 8 MiB thread), the
// window, then the main loop until the window closes; the exit hook releases the lock.
// Returns the process's exit code.
int run(int argc, char** argv);

}  // namespace tessel
