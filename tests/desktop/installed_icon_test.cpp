#include <gtest/gtest.h>

#include <cmath>

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace {

// The share of the icon's area that stands out from a flat panel of grey level `panel` (0 to
// 255): pixels whose colour, laid over the panel, differs from it by more than half the range.
double share_standing_out(GdkPixbuf* icon, int panel) {
  const int width = gdk_pixbuf_get_width(icon);
  const int height = gdk_pixbuf_get_height(icon);
  const int stride = gdk_pixbuf_get_rowstride(icon);
  const int channels = gdk_pixbuf_get_n_channels(icon);
  const guchar* pixels = gdk_pixbuf_get_pixels(icon);
  int standing_out = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const guchar* p = pixels + y * stride + x * channels;
      const double alpha = channels == 4 ? p[3] / 255.0 : 1.0;
      const double grey = (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) * alpha + panel * (1 - alpha);
      if (std::abs(grey - panel) > 128) ++standing_out;
    }
  }
  return static_cast<double>(standing_out) / (width * height);
}

// The icon the desktop shows in its menus, docks and task bars, whose panels may be light or dark.
TEST(InstalledIcon, StandsOutOnLightAndOnDarkPanels) {
  GError* error = nullptr;
  GdkPixbuf* icon = gdk_pixbuf_new_from_file_at_size(TESSEL_INSTALLED_ICON, 64, 64, &error);
  ASSERT_NE(icon, nullptr) << (error ? error->message : "no image");
  EXPECT_GT(share_standing_out(icon, 255), 0.1) << "on a white panel";
  EXPECT_GT(share_standing_out(icon, 0), 0.1) << "on a black panel";
  g_object_unref(icon);
}

}  // namespace
