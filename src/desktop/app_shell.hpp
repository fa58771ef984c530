#pragma once

// The running desktop shell: the application context, the services lent to the core, the
// window and its web view, and the bookkeeping of the page's shell calls. Lives on the GTK
// main thread; only `worker` jobs and the async command run elsewhere.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <jsc/jsc.h>
#include <webkit2/webkit2.h>

#include "config/app_config.hpp"
#include "desktop/bridge/early_answer.hpp"
#include "desktop/bridge/ordered_worker.hpp"
#include "lib/session/services.hpp"
#include "lib/settings/settings_store.hpp"

namespace tessel {

struct RuntimeState;
struct UpdateHandle;

struct Shell {
  AppContext context;
  AppServices services;
  RuntimeState* state = nullptr;
  bool automation = false;
  std::vector<std::string> argv;

  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  std::unique_ptr<OrderedWorker> worker;
  // The bootstrap the program begins at start, for the page's first call (begin_early_bootstrap).
  std::unique_ptr<EarlyAnswer> early_answer;

  // Settings stores by file name (one object per file), and the handles the page holds.
  std::map<std::string, std::unique_ptr<SettingsStore>> stores;
  std::map<long long, SettingsStore*> store_handles;
  long long next_handle = 1;

  // Updates the page found (shared with the updater's threads), by handle id.
  std::map<long long, std::shared_ptr<UpdateHandle>> update_handles;

  // Listener ids the page registered, by event name; cleared when a new page loads.
  std::map<std::string, std::set<long long>> listeners;
  long long next_listener = 1;

  int exit_code = 0;
  bool restart_requested = false;
  // Set once an update is installed: the program a restart starts.
  std::string restart_path;
  bool window_gone = false;
};

// The window's label, as permissions name it.
inline constexpr const char* kMainWindowLabel = "main";

}  // namespace tessel
