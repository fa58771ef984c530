#pragma once

namespace tessel {

// Chooses how the web view draws, before its first web process starts and before any other
// thread of ours runs: it sets an environment variable that process inherits.
void choose_drawing_mode();

}  // namespace tessel
