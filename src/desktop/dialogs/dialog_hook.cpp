#include "desktop/dialogs/dialog_hook.hpp"

#include "desktop/dialogs/native_dialog_runner.hpp"
#include "lib/files/dialog_answers.hpp"

namespace tessel {

void install_dialog_runner(AppServices& services, GtkWindow* parent, bool automation) {
  // A stray variable in a user's environment must never answer the real program's dialogs.
  if (automation) {
    if (auto runner = dialog_runner_from_environment()) {
      services.dialogs = std::move(*runner);
      return;
    }
  }
  services.dialogs = native_dialog_runner(parent);
}

}  // namespace tessel
