#pragma once

#include "desktop/app_shell.hpp"

namespace tessel {

// Creates the window "main" from the configuration, with its web view on the entry page.
void create_main_window(Shell& shell);

}  // namespace tessel
