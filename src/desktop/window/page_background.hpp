#pragma once

#include <string>

#include <gdk/gdk.h>

#include "lib/settings/settings_store.hpp"

namespace tessel {

// The theme the interface will choose at start, read from the settings it stored: "dark",
// "light" or "system" ("dark" when nothing usable is stored, as the interface's default).
std::string stored_theme_mode(SettingsStore& store);

// A colour as CSS writes it with hsl(): hue in degrees, saturation and lightness in percent.
struct HslColour {
  double hue;
  double saturation;
  double lightness;
};

GdkRGBA rgba_from_hsl(HslColour colour);

// The page's background colour for a theme mode (the interface's --background), so the window shows that colour, not
// white, while the page loads.
GdkRGBA page_background(const std::string& theme_mode, bool desktop_prefers_dark);

}  // namespace tessel
