#pragma once

#include <string>

#include <gtk/gtk.h>

namespace tessel {

// Brings the window to the front for a later start of the program: restored when minimised,
// on top and focused. `startup_id` is that start's launcher notification (possibly empty); its
// time tells the window manager that the user asked for it, so focus-stealing prevention lets it.
void raise_window(GtkWindow* window, const std::string& startup_id);

}  // namespace tessel
