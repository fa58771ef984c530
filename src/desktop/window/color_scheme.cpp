/*
 * Copies the desktop portal's colour preference into GTK's dark theme setting.
 * follow_desktop_color_scheme subscribes to changes and asks for the current value; on_changed and
 * on_read receive these on the main loop and both pass the value to apply.
 */
#include "desktop/window/color_scheme.hpp"

#include <gtk/gtk.h>

namespace tessel {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";

// 1: prefers dark, 2: prefers light, 0: no preference (GTK's own theme then decides).
void apply(GVariant* value) {
  while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) value = g_variant_get_variant(value);
  // The type is checked first because g_variant_get_uint32 accepts nothing else; an unexpected
  // reply leaves the setting alone.
  if (!value || !g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) return;
  guint32 scheme = g_variant_get_uint32(value);
  if (scheme == 0) return;
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", scheme == 1, nullptr);
}

void on_read(GObject* source, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  // A missing portal, a refused call or a timeout ends here, with GTK's setting untouched.
  if (!reply) {
    g_clear_error(&error);
    return;
  }
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  apply(value);
  g_variant_unref(reply);
}

void on_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params, gpointer) {
  const gchar* ns = nullptr;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  // The two strings are borrowed from the parameters and must not be freed. The subscription
  // covers the changes of all settings, hence the test on namespace and key.
  g_variant_get(params, "(&s&sv)", &ns, &key, &value);
  if (g_strcmp0(ns, kAppearance) == 0 && g_strcmp0(key, "color-scheme") == 0) apply(value);
}

}  // namespace

void follow_desktop_color_scheme() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return;  // no session bus: GTK's theme decides
  }
  // Subscribing before reading means a change made between the two steps is not missed. The read
  // is asynchronous and gives up after 2000 ms, so a slow portal does not hold up the start.
  g_dbus_connection_signal_subscribe(bus, kPortalName, kSettingsInterface, "SettingChanged", kPortalPath, nullptr,
                                     G_DBUS_SIGNAL_FLAGS_NONE, on_changed, nullptr, nullptr);
  g_dbus_connection_call(bus, kPortalName, kPortalPath, kSettingsInterface, "Read",
                         g_variant_new("(ss)", kAppearance, "color-scheme"), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, on_read, nullptr);
}

}  // namespace tessel
