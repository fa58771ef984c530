#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace tessel {

// The window has no decorations of its own, so the outer few pixels of the page act as its
// resize border while it is restored: a press there hands the resize to the window manager,
// which keeps the window's minimum size.
void install_window_edges(GtkWindow* window, WebKitWebView* view);

// A desktop program shows no browser menu (back, reload...) on a right click; text fields keep
// their editing menu (cut, copy, paste).
void install_page_context_menu(WebKitWebView* view);

}  // namespace tessel
