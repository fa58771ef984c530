#include "desktop/window/drawing_mode.hpp"

#include <glib.h>

#include "platform/platform.hpp"

namespace tessel {

void choose_drawing_mode() {
  // Without a GPU the web view's GPU drawing runs through a software GL rasteriser, which
  // compiles a shader for each new kind of thing drawn: the window's first frame then costs
  // more than its own CPU drawing would. A choice already made in the environment stands.
  if (!platform::gpu_render_node_present()) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
}

}  // namespace tessel
