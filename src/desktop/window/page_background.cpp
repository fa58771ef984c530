/*
 * Picks the colour behind the page while it loads: stored_theme_mode reads the saved mode,
 * page_background settles it as dark or light, and rgba_from_hsl converts that theme's colour for
 * GTK.
 */
#include "desktop/window/page_background.hpp"

#include <algorithm>
#include <cmath>

#include "desktop/window/theme_backgrounds.hpp"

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

// The conversion CSS itself defines for hsl().
GdkRGBA rgba_from_hsl(HslColour colour) {
  // The second fmod brings negative hues into range: -30 becomes 330.
  const double hue = std::fmod(std::fmod(colour.hue, 360.0) + 360.0, 360.0);
  const double saturation = std::clamp(colour.saturation / 100.0, 0.0, 1.0);
  const double lightness = std::clamp(colour.lightness / 100.0, 0.0, 1.0);
  const double amount = saturation * std::min(lightness, 1.0 - lightness);
  // For hue 120 at full saturation and half lightness, amount is 0.5 and k is 4, 0 and 8 for red,
  // green and blue, which gives 0, 1, 0.
  const auto channel = [&](double n) {
    const double k = std::fmod(n + hue / 30.0, 12.0);
    return lightness - amount * std::max(-1.0, std::min({k - 3.0, 9.0 - k, 1.0}));
  };
  return GdkRGBA{channel(0), channel(8), channel(4), 1.0};
}

GdkRGBA page_background(const std::string& theme_mode, bool desktop_prefers_dark) {
  const bool dark = theme_mode == "system" ? desktop_prefers_dark : theme_mode != "light";
  return rgba_from_hsl(dark ? dark_theme_background : light_theme_background);
}

}  // namespace tessel
