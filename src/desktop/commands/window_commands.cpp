/*
 * Answers the page's window and web view commands with GTK calls, and holds the steps that close
 * the window and end the program. Queries answer and return in their own branch, while plain
 * actions such as minimize run on to the shared null answer at the end. Window, web view and
 * monitor measures are multiplied by the scale factor, because GTK counts in logical units and the
 * page is given device pixels. Closing goes from request_window_close to destroy_window, and
 * quitting joins at that second step.
 */
#include "desktop/commands/window_commands.hpp"

namespace tessel {
namespace {

using nlohmann::json;

// A window that is not realized has no GdkWindow yet; no flags are then set, so the minimized,
// fullscreen and on-top queries answer false.
GdkWindowState window_state(Shell& shell) {
  GdkWindow* w = shell.window ? gtk_widget_get_window(GTK_WIDGET(shell.window)) : nullptr;
  return w ? gdk_window_get_state(w) : GdkWindowState(0);
}

// At scale 2 a window of 800 by 600 units is reported as 1600 by 1200.
json size_json(int width, int height, int scale) { return json{{"width", width * scale}, {"height", height * scale}}; }

// No monitor becomes JSON null, so callers can pass on whatever GDK returned without checking it.
json monitor_json(GdkMonitor* monitor) {
  if (!monitor) return nullptr;
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return json{{"name", model ? json(model) : json(nullptr)},
              {"size", size_json(area.width, area.height, scale)},
              {"position", json{{"x", area.x * scale}, {"y", area.y * scale}}},
              {"scaleFactor", scale}};
}

bool prefers_dark() {
  // Has to be a gboolean: g_object_get writes an int-sized value through the pointer, more than a
  // bool holds.
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark;
}

}  // namespace

void window_command(Shell& shell, const std::string& key, const json& args, AnswerFn& answer) {
  const std::string cmd = command_of(key);
  GtkWindow* win = shell.window;
  // Comes before the GTK calls below, which need a living widget.
  if (!win || shell.window_gone) return answer(answer_error("window not found"));
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(win));
  GdkWindowState state = window_state(shell);
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(win));
  GdkWindow* gdk_win = gtk_widget_get_window(GTK_WIDGET(win));

  if (cmd == "minimize") {
    gtk_window_iconify(win);
  } else if (cmd == "toggle_maximize" || cmd == "internal_toggle_maximize") {
    if (gtk_window_is_maximized(win))
      gtk_window_unmaximize(win);
    else
      gtk_window_maximize(win);
  } else if (cmd == "close") {
    // Answered first, because closing can take away the page that waits for the answer. The return
    // then skips the shared answer at the end, which would be a second one.
    answer(answer_value(nullptr));
    return request_window_close(shell);
  } else if (cmd == "destroy") {
    answer(answer_value(nullptr));
    return destroy_window(shell);
  } else if (cmd == "start_dragging") {
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    gint x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // Button 1 is the primary mouse button. The request comes from the page and brings no GDK
    // event, so the current time stands in for an event's timestamp.
    gtk_window_begin_move_drag(win, 1, x, y, GDK_CURRENT_TIME);
  } else if (cmd == "is_maximized") {
    return answer(answer_value(bool(gtk_window_is_maximized(win))));
  } else if (cmd == "is_minimized") {
    return answer(answer_value(bool(state & GDK_WINDOW_STATE_ICONIFIED)));
  } else if (cmd == "is_fullscreen") {
    return answer(answer_value(bool(state & GDK_WINDOW_STATE_FULLSCREEN)));
  } else if (cmd == "is_focused") {
    return answer(answer_value(bool(gtk_window_is_active(win))));
  } else if (cmd == "is_visible") {
    // GTK still counts a minimized window as visible, so the iconified flag is checked as well.
    return answer(answer_value(bool(gtk_widget_is_visible(GTK_WIDGET(win))) && !(state & GDK_WINDOW_STATE_ICONIFIED)));
  } else if (cmd == "is_decorated") {
    return answer(answer_value(bool(gtk_window_get_decorated(win))));
  } else if (cmd == "is_resizable") {
    return answer(answer_value(bool(gtk_window_get_resizable(win))));
  } else if (cmd == "is_maximizable" || cmd == "is_minimizable" || cmd == "is_closable" || cmd == "is_enabled") {
    // Fixed answers, not read from the window.
    return answer(answer_value(true));
  } else if (cmd == "is_always_on_top") {
    return answer(answer_value(bool(state & GDK_WINDOW_STATE_ABOVE)));
  } else if (cmd == "title") {
    const char* title = gtk_window_get_title(win);
    // GTK returns null for a window without a title; the page gets an empty string.
    return answer(answer_value(title ? title : ""));
  } else if (cmd == "inner_size" || cmd == "outer_size") {
    int w = 0, h = 0;
    gtk_window_get_size(win, &w, &h);
    return answer(answer_value(size_json(w, h, scale)));
  } else if (cmd == "inner_position" || cmd == "outer_position") {
    int x = 0, y = 0;
    gtk_window_get_position(win, &x, &y);
    return answer(answer_value(json{{"x", x * scale}, {"y", y * scale}}));
  } else if (cmd == "scale_factor") {
    return answer(answer_value(scale));
  } else if (cmd == "theme") {
    return answer(answer_value(prefers_dark() ? "dark" : "light"));
  } else if (cmd == "get_all_windows") {
    return answer(answer_value(json::array({kMainWindowLabel})));
  } else if (cmd == "cursor_position") {
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    gint x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return answer(answer_value(json{{"x", x}, {"y", y}}));
  } else if (cmd == "current_monitor") {
    // Null while the window has no GdkWindow to locate.
    return answer(answer_value(monitor_json(gdk_win ? gdk_display_get_monitor_at_window(display, gdk_win) : nullptr)));
  } else if (cmd == "primary_monitor") {
    // GDK may know of no primary monitor, and the answer is then null.
    return answer(answer_value(monitor_json(gdk_display_get_primary_monitor(display))));
  } else if (cmd == "available_monitors") {
    json all = json::array();
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
      all.push_back(monitor_json(gdk_display_get_monitor(display, i)));
    return answer(answer_value(all));
  } else if (cmd == "monitor_from_point") {
    auto x = integer_arg(cmd, args, "x");
    if (!x) return answer(answer_error(x.error()));
    auto y = integer_arg(cmd, args, "y");
    if (!y) return answer(answer_error(y.error()));
    // The page's point is in device pixels, so it is divided back into GDK's units: x = 3000 at
    // scale 2 looks up 1500. For a point outside all monitors GDK picks one nearby.
    return answer(answer_value(monitor_json(gdk_display_get_monitor_at_point(
        display, static_cast<int>(x.value() / scale), static_cast<int>(y.value() / scale)))));
  } else {
    return answer(not_supported(key));
  }
  answer(answer_value(nullptr));
}

void webview_command(Shell& shell, const std::string& key, const json&, AnswerFn& answer) {
  const std::string cmd = command_of(key);
  // Answered before the view is checked, as the label does not depend on it.
  if (cmd == "get_all_webviews") return answer(answer_value(json::array({kMainWindowLabel})));
  if (!shell.view || shell.window_gone) return answer(answer_error("webview not found"));
  GtkAllocation area;
  gtk_widget_get_allocation(GTK_WIDGET(shell.view), &area);
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(shell.view));
  if (cmd == "webview_position") return answer(answer_value(json{{"x", area.x * scale}, {"y", area.y * scale}}));
  if (cmd == "webview_size") return answer(answer_value(size_json(area.width, area.height, scale)));
  // The developer tools stay closed in this program.
  if (cmd == "internal_toggle_devtools") return answer(answer_value(nullptr));
  answer(not_supported(key));
}

// After telling the page this returns with the window still open. The page closes it with the
// destroy command, which does not ask again; another close would only repeat the event.
void request_window_close(Shell& shell) {
  if (shell.window_gone) return;
  auto it = shell.listeners.find("close-requested");
  // An entry whose listeners have all gone counts as nobody listening, or the window could not be
  // closed this way.
  if (it != shell.listeners.end() && !it->second.empty()) {
    emit_to_page(shell, "close-requested", nullptr);
    return;
  }
  destroy_window(shell);
}

// Does nothing when the window is already gone or was never made, so it can be called twice.
void destroy_window(Shell& shell) {
  if (shell.window_gone || !shell.window) return;
  gtk_widget_destroy(GTK_WIDGET(shell.window));  // its destroy handler ends the loop
}

void quit_application(Shell& shell, int exit_code) {
  // Stored first, because destroying the window ends the main loop.
  shell.exit_code = exit_code;
  // With a window, its destroy handler ends the loop; only without one is the loop ended directly.
  if (!shell.window_gone && shell.window) return destroy_window(shell);
  gtk_main_quit();
}

}  // namespace tessel
