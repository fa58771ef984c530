#pragma once

#include <gtk/gtk.h>

#include "lib/session/services.hpp"

namespace tessel {

// Installs AppServices::dialogs for the window: the desktop's file chooser, or, only when the
// program was started for automation and TESSEL_DIALOG_ANSWERS names a file, the answer file.
void install_dialog_runner(AppServices& services, GtkWindow* parent, bool automation);

}  // namespace tessel
