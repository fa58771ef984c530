/*
 * Shows a native file chooser and hands back the chosen path, whichever thread asks. The runner
 * calls run_on_main_thread directly when the caller owns the default main context; otherwise it
 * queues a heap-allocated PendingDialog as an idle callback and blocks on its future until
 * run_pending fulfils the promise. Some thread must therefore be iterating that context, or the
 * waiting caller never wakes. An empty result covers a cancelled dialog as well as a chooser that
 * could not be made.
 */
#include "desktop/dialogs/native_dialog_runner.hpp"

#include <future>
#include <memory>
#include <string>

namespace tessel {
namespace {

// "pdf" becomes "*.[pP][dD][fF]": the desktop's filters match names exactly, ours ignore case.
std::string any_case_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Digits and other characters are copied as they are: "mp3" gives "*.[mM][pP]3".
    if (!letter) {
      pattern += c;
      continue;
    }
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    const char upper = static_cast<char>(lower - 'a' + 'A');
    pattern += '[';
    pattern += lower;
    pattern += upper;
    pattern += ']';
  }
  return pattern;
}

GtkFileChooserAction action_for(DialogKind kind) {
  switch (kind) {
    case DialogKind::SaveFile: return GTK_FILE_CHOOSER_ACTION_SAVE;
    case DialogKind::PickFolder: return GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    case DialogKind::OpenFile: break;
  }
  return GTK_FILE_CHOOSER_ACTION_OPEN;
}

std::optional<std::filesystem::path> run_on_main_thread(GtkWindow* parent, const DialogRequest& request) {
  GtkFileChooserNative* native =
      gtk_file_chooser_native_new(nullptr, parent, action_for(request.kind), nullptr, nullptr);
  if (native == nullptr) return std::nullopt;
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  if (request.filter) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, request.filter->name.c_str());
    for (const auto& extension : request.filter->extensions)
      gtk_file_filter_add_pattern(filter, any_case_pattern(extension).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the floating reference
  }
  if (request.start_folder) gtk_file_chooser_set_current_folder(chooser, request.start_folder->c_str());
  // Selecting a file also moves the chooser into that file's folder.
  if (request.selected_file && request.kind == DialogKind::OpenFile)
    gtk_file_chooser_set_filename(chooser, request.selected_file->c_str());
  if (request.kind == DialogKind::SaveFile) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (request.suggested_name) gtk_file_chooser_set_current_name(chooser, request.suggested_name->c_str());
  }

  std::optional<std::filesystem::path> chosen;
  // This spins a nested main loop until the dialog closes, so other main-thread callbacks can run
  // meanwhile.
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(native)) == GTK_RESPONSE_ACCEPT) {
    // Null when the choice has no local path; `chosen` then stays empty, as after a cancel.
    if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
      chosen = std::filesystem::path(name);
      g_free(name);
    }
  }
  g_object_unref(native);
  return chosen;
}

struct PendingDialog {
  GtkWindow* parent = nullptr;
  DialogRequest request;
  std::promise<std::optional<std::filesystem::path>> answer;
};

gboolean run_pending(gpointer data) {
  std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
  pending->answer.set_value(run_on_main_thread(pending->parent, pending->request));
  // `data` is freed on return, so a second run would use a dead pointer.
  return G_SOURCE_REMOVE;
}

}  // namespace

DialogRunner native_dialog_runner(GtkWindow* parent) {
  // `parent` is held as a bare pointer, so the window must outlive the runner's calls.
  return [parent](const DialogRequest& request) -> std::optional<std::filesystem::path> {
    GMainContext* main_context = g_main_context_default();
    if (g_main_context_is_owner(main_context)) return run_on_main_thread(parent, request);
    auto* pending = new PendingDialog{parent, request, {}};
    // Taken before queueing: once the idle source exists, the main thread may run and free
    // `pending` at any moment.
    auto answer = pending->answer.get_future();
    // Always through the main loop, never run in place on this thread.
    g_idle_add(run_pending, pending);
    return answer.get();
  };
}

}  // namespace tessel
