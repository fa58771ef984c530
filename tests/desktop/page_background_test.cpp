#include <gtest/gtest.h>

#include <fstream>

#include "desktop/window/page_background.hpp"
#include "test_support.hpp"

namespace tessel {
namespace {

std::string theme_mode_from(const std::filesystem::path& folder, const char* settings_text) {
  SettingsStore store;
  store.file = folder / "settings.json";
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
    const auto folder = dir / std::to_string(&c - cases);
    std::filesystem::create_directories(folder);
    EXPECT_EQ(theme_mode_from(folder, c.text), c.mode) << (c.text ? c.text : "(no file)");
  }
}

TEST(PageBackground, ColourFollowsTheModeAndTheDesktopForSystem) {
  const auto red = [](const std::string& mode, bool prefers_dark) {
    return static_cast<int>(page_background(mode, prefers_dark).red * 255 + 0.5);
  };
  EXPECT_EQ(red("dark", false), 18);
  EXPECT_EQ(red("light", true), 247);
  EXPECT_EQ(red("system", true), 18);
  EXPECT_EQ(red("system", false), 247);
}

}  // namespace
}  // namespace tessel
