#include "platform/gtk/dialog_hook.hpp"

// Set by the build when the answer-file runner and the desktop's dialogs are in the tree.
#if TESSEL_HAVE_ANSWER_FILE
#include "lib/dialog_answers.hpp"
#endif
#if TESSEL_HAVE_NATIVE_DIALOGS
#include "platform/gtk/file_dialogs.hpp"
#endif

namespace tessel {

void install_dialog_runner(AppServices& services, GtkWindow* parent, bool automation) {
  (void)services;
  (void)parent;
  (void)automation;
#if TESSEL_HAVE_ANSWER_FILE
  // A stray variable in a user's environment must never answer the real program's dialogs.
  if (automation) {
    if (auto runner = dialog_runner_from_environment()) {
      services.dialogs = std::move(*runner);
      return;
    }
  }
#endif
#if TESSEL_HAVE_NATIVE_DIALOGS
  services.dialogs = native_dialog_runner(parent);
#endif
}

}  // namespace tessel
