#include "desktop/window/page_background.hpp"

namespace tessel {

std::string stored_theme_mode(SettingsStore& store) {
  if (!settings_load(store)) return "dark";
  const auto settings = settings_get(store, "settings");
  if (!settings || !settings->is_object()) return "dark";
  const auto it = settings->find("themeMode");
  if (it == settings->end() || !it->is_string()) return "dark";
  const std::string mode = it->get<std::string>();
  return mode == "light" || mode == "system" ? mode : "dark";
}

GdkRGBA page_background(const std::string& theme_mode, bool desktop_prefers_dark) {
  const bool dark = theme_mode == "system" ? desktop_prefers_dark : theme_mode != "light";
  // The --background colours of the interface's light and dark themes.
  if (dark) return GdkRGBA{18 / 255.0, 18 / 255.0, 18 / 255.0, 1.0};
  return GdkRGBA{247 / 255.0, 245 / 255.0, 243 / 255.0, 1.0};
}

}  // namespace tessel
