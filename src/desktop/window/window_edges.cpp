/*
 * Turns the outer band of a web view into window resize handles and limits its context menu to
 * editable content. A button press is checked against the window's state, then its position is
 * mapped to an edge, and a hit starts a resize drag. Presses that fail either test carry on to the
 * page.
 */
#include "desktop/window/window_edges.hpp"

#include <optional>

namespace tessel {
namespace {

// Wide enough to hit with a mouse, narrow enough to leave the page's own edges usable.
constexpr double kBorder = 6;
constexpr double kCorner = 16;

// Corners are tested before sides because a corner press also satisfies a side test. In an 800 by
// 600 view, (10, 3) is in the top band and within 16 of the left, giving north-west, while (400,
// 3) gives north.
std::optional<GdkWindowEdge> edge_at(double x, double y, double width, double height) {
  const bool left = x < kBorder, right = x >= width - kBorder;
  const bool top = y < kBorder, bottom = y >= height - kBorder;
  const bool near_left = x < kCorner, near_right = x >= width - kCorner;
  const bool near_top = y < kCorner, near_bottom = y >= height - kCorner;
  if ((top && near_left) || (left && near_top)) return GDK_WINDOW_EDGE_NORTH_WEST;
  if ((top && near_right) || (right && near_top)) return GDK_WINDOW_EDGE_NORTH_EAST;
  if ((bottom && near_left) || (left && near_bottom)) return GDK_WINDOW_EDGE_SOUTH_WEST;
  if ((bottom && near_right) || (right && near_bottom)) return GDK_WINDOW_EDGE_SOUTH_EAST;
  if (top) return GDK_WINDOW_EDGE_NORTH;
  if (bottom) return GDK_WINDOW_EDGE_SOUTH;
  if (left) return GDK_WINDOW_EDGE_WEST;
  if (right) return GDK_WINDOW_EDGE_EAST;
  return std::nullopt;
}

bool resizable_now(GtkWindow* window) {
  if (!gtk_window_get_resizable(window) || gtk_window_is_maximized(window)) return false;
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  // An unrealized window has no GdkWindow yet, so there is no state to rule resizing out.
  return !gdk || !(gdk_window_get_state(gdk) & (GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED));
}

// Connected before WebKit's own handler, so a press on the border never reaches the page.
gboolean on_press(GtkWidget* view, GdkEventButton* event, gpointer data) {
  auto* window = static_cast<GtkWindow*>(data);
  if (event->type != GDK_BUTTON_PRESS || event->button != 1 || !resizable_now(window)) return FALSE;
  const auto edge =
      edge_at(event->x, event->y, gtk_widget_get_allocated_width(view), gtk_widget_get_allocated_height(view));
  if (!edge) return FALSE;
  // The drag takes root coordinates, whereas the edge test uses view coordinates.
  gtk_window_begin_resize_drag(window, *edge, static_cast<gint>(event->button), static_cast<gint>(event->x_root),
                               static_cast<gint>(event->y_root), event->time);
  return TRUE;
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit, gpointer) {
  // Returning TRUE suppresses the menu.
  return webkit_hit_test_result_context_is_editable(hit) ? FALSE : TRUE;
}

}  // namespace

void install_window_edges(GtkWindow* window, WebKitWebView* view) {
  gtk_widget_add_events(GTK_WIDGET(view), GDK_BUTTON_PRESS_MASK);
  // The window is passed as a bare pointer, so it must stay valid while the handler is connected.
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_press), window);
}

void install_page_context_menu(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace tessel
