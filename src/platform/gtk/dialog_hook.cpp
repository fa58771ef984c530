#include "platform/gtk/dialog_hook.hpp"

#if __has_include("lib/dialog_answers.hpp")
#include "lib/dialog_answers.hpp"
#define TESSEL_HAVE_ANSWER_FILE 1
#else
#define TESSEL_HAVE_ANSWER_FILE 0
#endif
#if __has_include("platform/gtk/file_dialogs.hpp")
#include "platform/gtk/file_dialogs.hpp"
#define TESSEL_HAVE_NATIVE_DIALOGS 1
#else
#define TESSEL_HAVE_NATIVE_DIALOGS 0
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
