#include "desktop/window/main_thread.hpp"

#include <glib.h>

namespace tessel {

void run_on_main(std::function<void()> fn) {
  // Always queued, never run here: GLib would run it on the calling thread whenever that
  // thread could take the main context, as it can before the loop starts or between the
  // turns of the exit hook, and the answers it carries touch the window.
  auto* task = new std::function<void()>(std::move(fn));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      task, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace tessel
