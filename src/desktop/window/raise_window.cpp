#include "desktop/window/raise_window.hpp"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace tessel {

void raise_window(GtkWindow* window, const std::string& startup_id) {
  if (window == nullptr) return;
  if (!startup_id.empty()) {
    // Presents the window with the launch's own time and ends the launcher's notification.
    gtk_window_set_startup_id(window, startup_id.c_str());
    return;
  }
  guint32 time = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
  // Without a launch time, the X server's present time: a request marked "now" may be refused.
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  if (native != nullptr && GDK_IS_X11_WINDOW(native)) time = gdk_x11_get_server_time(native);
#endif
  gtk_window_present_with_time(window, time);
}

}  // namespace tessel
