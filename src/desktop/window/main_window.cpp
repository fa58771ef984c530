/*
 * Builds the one window and its web view, and ties their signals to the Shell. The web context
 * gets its page scheme, channel extension and automation setting first, then the view is made from
 * it, then the window around the view, and the entry page loads last. The handlers keep a plain
 * pointer to the Shell, so it must outlive the window; on_destroy clears the window and view
 * pointers in it and ends the main loop.
 */
#include "desktop/window/main_window.hpp"

#include "desktop/bridge/command_bridge.hpp"
#include "desktop/commands/shell_commands.hpp"
#include "desktop/page_channel/channel_folder.hpp"
#include "desktop/window/page_background.hpp"
#include "desktop/window/page_scheme.hpp"
#include "desktop/window/window_edges.hpp"

namespace tessel {
namespace {

// Every frame stays on our own pages: a dropped file, a link or a script cannot take the
// window elsewhere, and nothing opens a second window.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // Returning TRUE tells WebKit that the decision has been made here; FALSE at the end leaves it
  // to WebKit's default, which covers our own pages and the response decisions.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!is_own_page_address(uri)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

// Answering with no view refuses a script's request for a new window.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// A close asked for by the page goes straight to destroy_window, whereas the window's own close
// button goes through request_window_close.
void on_view_close(WebKitWebView*, gpointer data) { destroy_window(*static_cast<Shell*>(data)); }

// The result tells WebKit whether the message was handled here.
gboolean on_user_message(WebKitWebView* view, WebKitUserMessage* message, gpointer data) {
  return serve_page_message(*static_cast<Shell*>(data), view, message);
}

// Clearing waits for the commit, so a navigation refused by on_decide_policy leaves the current
// page's listeners in place.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // A new document starts with no listeners of its own.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Shell*>(data)->listeners.clear();
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  request_window_close(*static_cast<Shell*>(data));
  return TRUE;  // request_window_close decides whether the window goes
}

void on_destroy(GtkWidget*, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  // The flag and the null pointers are set before the loop is told to quit, so code that still
  // runs afterwards can see that the widgets are gone.
  shell.window_gone = true;
  shell.window = nullptr;
  shell.view = nullptr;
  gtk_main_quit();
}

// An automation session gets the existing view instead of a new one, or none once the window has
// been destroyed.
GtkWidget* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  return shell.view && !shell.window_gone ? GTK_WIDGET(shell.view) : nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, shell.context.package.name.c_str());
  const auto& v = shell.context.package.version;
  webkit_application_info_set_version(info, v.major, v.minor, v.patch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), &shell);
}

// The pixels must be tightly packed RGBA, 8 bits a channel, because the row length is taken as
// width * 4: an icon 32 pixels wide has rows of 128 bytes. The bytes are copied, so the icon need
// not outlive the call.
void set_icon(GtkWindow* window, const WindowIcon& icon) {
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
  g_bytes_unref(bytes);
}

}  // namespace

void create_main_window(Shell& shell, const std::filesystem::path& channel_folder) {
  const WindowConfig& config = main_window(shell.context.config);

  WebKitWebContext* web_context = webkit_web_context_new();
  // The scheme keeps a pointer to the Shell's resources, another reason for the Shell to stay
  // alive and in place.
  register_page_scheme(web_context, &shell.context.resources);
  load_page_channel(web_context, channel_folder, kPageOrigin);
  if (shell.automation) {
    webkit_web_context_set_automation_allowed(web_context, TRUE);
    g_signal_connect(web_context, "automation-started", G_CALLBACK(on_automation_started), &shell);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  install_command_bridge(content);

  // The context, the content manager and the automation flag can be given only while the view is
  // constructed. The view holds its own references, so ours are dropped right after.
  shell.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager",
                                            content, "is-controlled-by-automation", shell.automation, nullptr));
  g_object_unref(content);
  g_object_unref(web_context);

  WebKitSettings* settings = webkit_web_view_get_settings(shell.view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // Page console messages reach standard output only in an automation run.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, shell.automation);

  if (shell.services.settings) {
    // GTK's setting is read as it stands now and matters only for the stored mode "system".
    // Without a settings store the view keeps its default background.
    gboolean prefers_dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefers_dark, nullptr);
    const GdkRGBA background = page_background(stored_theme_mode(*shell.services.settings), prefers_dark);
    webkit_web_view_set_background_color(shell.view, &background);
  }

  // The handlers are connected before the page is loaded, so the very first navigation already
  // passes through on_decide_policy.
  g_signal_connect(shell.view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
  g_signal_connect(shell.view, "create", G_CALLBACK(on_create), &shell);
  g_signal_connect(shell.view, "close", G_CALLBACK(on_view_close), &shell);
  g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_load_changed), &shell);
  g_signal_connect(shell.view, "user-message-received", G_CALLBACK(on_user_message), &shell);
  install_page_context_menu(shell.view);

  shell.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(shell.window, config.title.c_str());
  gtk_window_set_default_size(shell.window, config.width, config.height);
  gtk_window_set_decorated(shell.window, config.decorations);
  gtk_window_set_resizable(shell.window, config.resizable);
  // Only the minimum size is flagged as valid, so GTK ignores the zeros in the other fields.
  GdkGeometry limits{};
  limits.min_width = config.min_width;
  limits.min_height = config.min_height;
  gtk_window_set_geometry_hints(shell.window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  set_icon(shell.window, shell.context.default_icon);
  // The default size set above still counts: it is what the window returns to when it is
  // unmaximized.
  if (config.maximized) gtk_window_maximize(shell.window);

  gtk_container_add(GTK_CONTAINER(shell.window), GTK_WIDGET(shell.view));
  install_window_edges(shell.window, shell.view);
  g_signal_connect(shell.window, "delete-event", G_CALLBACK(on_delete_event), &shell);
  g_signal_connect(shell.window, "destroy", G_CALLBACK(on_destroy), &shell);

  webkit_web_view_load_uri(shell.view, kEntryUrl);
  // A window configured as not visible still loads its page, since loading does not depend on this
  // step.
  if (config.visible) gtk_widget_show_all(GTK_WIDGET(shell.window));
  if (config.focus) gtk_window_present(shell.window);
}

}  // namespace tessel
