/*
 * Checks the application context that app_context builds from an empty set of page files, then the
 * version parser on its own. The ASSERT lines come before the values they protect are read: the
 * result first, then the window count that main_window relies on.
 */
#include <gtest/gtest.h>

#include "config/app_config.hpp"

namespace tessel {
namespace {

TEST(AppConfig, IdentityWindowAndPackage) {
  auto ctx = app_context(PageResources{});
  ASSERT_TRUE(ctx.ok()) << ctx.error();
  const AppContext& c = ctx.value();
  EXPECT_EQ(c.config.product_name, "Tessel");
  EXPECT_EQ(c.config.version, "1.6.2");
  EXPECT_EQ(c.config.identifier, "com.pelmorant.tessel");
  ASSERT_EQ(c.config.windows.size(), 1u);
  const WindowConfig& w = main_window(c.config);
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Tessel");
  EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1200, 800));
  EXPECT_EQ(std::make_pair(w.min_width, w.min_height), std::make_pair(800, 560));
  EXPECT_TRUE(w.maximized);
  EXPECT_FALSE(w.decorations);
  EXPECT_TRUE(w.resizable);
  EXPECT_EQ(c.config.updater.windows_install_mode, "passive");

  EXPECT_EQ(c.package.name, "Tessel");
  EXPECT_EQ(c.package.short_name, "tessel");
  EXPECT_EQ(c.package.version.major, 1u);
  EXPECT_EQ(c.package.version.minor, 6u);
  EXPECT_EQ(c.package.version.patch, 2u);
  EXPECT_EQ(c.package.description, "Tessel - gestión de clientes, proyectos, tareas y empleados.");

  EXPECT_EQ(c.default_icon.width, 32);
  EXPECT_EQ(c.default_icon.height, 32);
  // Four bytes per pixel: 32 * 32 * 4 = 4096.
  EXPECT_EQ(c.default_icon.rgba.size(), 4096u);
  // The permissions test expects the same count, so a change to the grants has to update both.
  EXPECT_EQ(c.permissions.permission_table.allow_table.size(), 116u);
}

TEST(AppConfig, SemanticVersionParsing) {
  EXPECT_TRUE(parse_semantic_version("0.0.0").ok());
  EXPECT_TRUE(parse_semantic_version("10.20.30").ok());
  // Too few or too many parts, a letter, a leading zero, an empty part, a trailing blank and a
  // sign must each be refused.
  for (std::string_view bad : {"", "1", "1.6", "1.6.2.1", "1.6.x", "01.6.2", "1..2", "1.6.2 ", "-1.6.2"}) {
    EXPECT_FALSE(parse_semantic_version(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace tessel
