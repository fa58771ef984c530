/*
 * Checks the background colour the window paints, from the stored setting to the final colour. The
 * tests follow the steps in turn: reading the theme mode from the settings file, turning HSL into
 * RGB, and choosing a colour from the mode and the desktop's preference. The last one parses the
 * style sheet itself and compares it with the built-in constants. Colours are compared as whole
 * bytes, so tiny floating-point differences do not matter there.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

#include "desktop/window/page_background.hpp"
#include "desktop/window/theme_backgrounds.hpp"
#include "test_support.hpp"

namespace tessel {
namespace {

std::string theme_mode_from(const std::filesystem::path& folder, const char* settings_text) {
  SettingsStore store;
  store.file = folder / "settings.json";
  // A null text leaves the file absent, which is a case of its own. The temporary stream closes at
  // the end of this statement, so the text is on disk before the store is read.
  if (settings_text) std::ofstream(store.file) << settings_text;
  return stored_theme_mode(store);
}

TEST(PageBackground, ThemeModeComesFromTheStoredSettingsAndFallsBackToDark) {
  testing::TempDir dir;
  const struct {
    const char* text;
    const char* mode;
  } cases[] = {
      {R"({"settings":{"themeMode":"light"}})", "light"},
      {R"({"settings":{"themeMode":"system","locale":"en"}})", "system"},
      {R"({"settings":{"themeMode":"dark"}})", "dark"},
      {R"({"settings":{"themeMode":"purple"}})", "dark"},
      {R"({"settings":{"themeMode":7}})", "dark"},
      {R"({"settings":[]})", "dark"},
      {R"({"other":{}})", "dark"},
      {"not json at all", "dark"},
      {nullptr, "dark"},
  };
  for (const auto& c : cases) {
    // The case's index names its folder, so the case without a file cannot pick up one written by
    // an earlier case.
    const auto folder = dir / std::to_string(&c - cases);
    std::filesystem::create_directories(folder);
    EXPECT_EQ(theme_mode_from(folder, c.text), c.mode) << (c.text ? c.text : "(no file)");
  }
}

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

Rgb bytes(const GdkRGBA& colour) {
  // Adding a half rounds to the nearest byte: a lightness of 7% gives 0.07 * 255 = 17.85, which
  // becomes 18 where plain truncation would give 17.
  const auto byte = [](double channel) { return static_cast<int>(channel * 255 + 0.5); };
  return {byte(colour.red), byte(colour.green), byte(colour.blue)};
}

TEST(PageBackground, HslTurnsIntoTheColourCssDraws) {
  const struct {
    HslColour hsl;
    Rgb rgb;
  } cases[] = {
      {{0, 0, 7}, {18, 18, 18}},       {{36, 22, 96}, {247, 245, 243}}, {{0, 100, 50}, {255, 0, 0}},
      {{120, 100, 50}, {0, 255, 0}},   {{240, 100, 25}, {0, 0, 128}},   {{-120, 100, 50}, {0, 0, 255}},
      {{420, 100, 50}, {255, 255, 0}}, {{217, 91, 60}, {60, 131, 246}}, {{0, 0, 100}, {255, 255, 255}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bytes(rgba_from_hsl(c.hsl)), c.rgb)
        << c.hsl.hue << " " << c.hsl.saturation << "% " << c.hsl.lightness << "%";
  }
}

TEST(PageBackground, ColourFollowsTheModeAndTheDesktopForSystem) {
  const Rgb dark = bytes(rgba_from_hsl(dark_theme_background));
  const Rgb light = bytes(rgba_from_hsl(light_theme_background));
  // Were both colours equal, the checks below would pass whichever one was chosen.
  ASSERT_NE(dark, light);
  // The explicit modes are given the opposite desktop preference, to show that it counts only for
  // "system".
  EXPECT_EQ(bytes(page_background("dark", false)), dark);
  EXPECT_EQ(bytes(page_background("light", true)), light);
  EXPECT_EQ(bytes(page_background("system", true)), dark);
  EXPECT_EQ(bytes(page_background("system", false)), light);
}

// The build reads the colours from the interface's style sheet; read here on their own, the
// sheet's values must be the ones the window was built with.
TEST(PageBackground, ColoursAreThoseOfTheInterfaceStyleSheet) {
  std::ifstream file(TESSEL_THEME_SHEET);
  ASSERT_TRUE(file) << TESSEL_THEME_SHEET;
  const std::string css{std::istreambuf_iterator<char>(file), {}};
  const auto declared = [&](const std::string& selector) -> std::optional<HslColour> {
    // The selector must follow the start, a space, a comma or a closing brace and stand right
    // before the opening brace, so ".dark .card {" does not match. The body ends at the first
    // closing brace.
    const std::regex block("(^|[\\s,}])" + std::regex_replace(selector, std::regex("\\."), "\\.") +
                           "\\s*\\{([^}]*)\\}");
    const std::regex background("(^|[\\s;{])--background:\\s*([0-9.]+)\\s+([0-9.]+)%\\s+([0-9.]+)%");
    std::smatch in_block, value;
    if (!std::regex_search(css, in_block, block)) return std::nullopt;
    const std::string body = in_block[2];
    if (!std::regex_search(body, value, background)) return std::nullopt;
    // Group 1 is the separator before the property name, so the three numbers start at group 2.
    return HslColour{std::stod(value[2]), std::stod(value[3]), std::stod(value[4])};
  };
  const auto same = [](const std::optional<HslColour>& a, const HslColour& b) {
    // A selector or property that was not found gives an empty optional, which counts as a
    // mismatch and fails the test.
    return a && a->hue == b.hue && a->saturation == b.saturation && a->lightness == b.lightness;
  };
  EXPECT_TRUE(same(declared(":root"), light_theme_background));
  EXPECT_TRUE(same(declared(".dark"), dark_theme_background));
}

}  // namespace
}  // namespace tessel
