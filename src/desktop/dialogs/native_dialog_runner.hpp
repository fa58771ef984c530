#pragma once

#include <gtk/gtk.h>

#include "lib/session/services.hpp"

namespace tessel {

// The window's dialog runner: GTK's native file chooser (the desktop portal where there is one).
// The dialog always runs on the GTK main thread; a caller on another thread waits for it.
// `parent` may be null.
DialogRunner native_dialog_runner(GtkWindow* parent);

}  // namespace tessel
