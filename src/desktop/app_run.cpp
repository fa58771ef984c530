#include "desktop/app_run.hpp"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <utility>

#include <glib-unix.h>
#include <unistd.h>

#include "base/app_info.hpp"
#include "desktop/app_shell.hpp"
#include "desktop/bridge/command_bridge.hpp"
#include "desktop/commands/shell_commands.hpp"
#include "desktop/dialogs/dialog_hook.hpp"
#include "desktop/instance/single_instance.hpp"
#include "desktop/page_channel/channel_folder.hpp"
#include "desktop/window/color_scheme.hpp"
#include "desktop/window/context_thread.hpp"
#include "desktop/window/drawing_mode.hpp"
#include "desktop/window/main_window.hpp"
#include "desktop/window/raise_window.hpp"
#include "lib/session/lock_file.hpp"
#include "lib/session/runtime_state.hpp"
#include "lib/update/updater.hpp"

namespace tessel {
namespace {

constexpr int kStartupFailure = 101;

std::filesystem::path app_data_dir() {
  // GLib follows XDG_DATA_HOME, falling back to ~/.local/share.
  return std::filesystem::path(g_get_user_data_dir()) / std::string(kAppIdentifier);
}

// The setup step: registers the services that need the running application. The self-update
// service joins here once it exists; until then there is nothing to register.
// Registers the self-updater with the settings this build was packaged with.
Status<> setup_app(Shell& shell) {
  const auto& config = shell.context.config.updater;
  update::UpdaterSettings settings;
  if (!config.endpoints.empty()) settings.endpoint = config.endpoints.front();
  settings.public_key = config.pubkey;
  return update::prepare_updater(settings);
}

// SIGTERM (a logout, a shutdown), SIGINT and SIGHUP end the program as closing its window
// does: the loop ends, the exit hook releases the lock and closes the store, and the page
// channel's folder goes. They are caught from the first moment of run() to its last, so that
// none of them ends the program in between with the lock taken. One that comes before the
// loop runs ends it as soon as it starts; one that comes after it ended changes nothing.
struct QuitSignals {
  Shell* shell = nullptr;
  bool received = false;
};

gboolean on_quit_signal(gpointer data) {
  auto& signals = *static_cast<QuitSignals*>(data);
  signals.received = true;
  if (gtk_main_level() > 0) quit_application(*signals.shell, 0);
  return G_SOURCE_CONTINUE;
}

void catch_quit_signals(QuitSignals& signals) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal, on_quit_signal, &signals);
}

// The exit hook: the core's queue finishes the command under way (the main loop keeps
// turning meanwhile, so a command waiting on it can end), then the lock is released.
void handle_exit(Shell& shell) {
  if (shell.worker) {
    shell.worker->request_stop();
    while (!shell.worker->finished()) g_main_context_iteration(nullptr, TRUE);
    shell.worker->stop();
  }
  if (shell.state) release_active_lock(*shell.state);
}

void restart_process(const Shell& shell) {
  std::vector<char*> args;
  for (const auto& a : shell.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // After an update our own file names the new program; /proc/self/exe would still be the old one.
  const char* program = shell.restart_path.empty() ? "/proc/self/exe" : shell.restart_path.c_str();
  execv(program, args.data());
  std::cerr << "tessel: restart failed: " << std::strerror(errno) << "\n";
}

// Removes this run's page channel folder on every way out of run().
struct ChannelFolderRemoval {
  std::filesystem::path folder;
  explicit ChannelFolderRemoval(std::filesystem::path path) : folder(std::move(path)) {}
  ChannelFolderRemoval(const ChannelFolderRemoval&) = delete;
  ChannelFolderRemoval& operator=(const ChannelFolderRemoval&) = delete;
  ~ChannelFolderRemoval() { remove_page_channel_folder(folder); }
};

}  // namespace

int run(int argc, char** argv) {
  choose_drawing_mode();
  // Lives until the process ends: a detached async command may still hold it at exit.
  auto* shell = new Shell();
  // Lives until the process ends, as the handlers that point at it.
  auto* quit_signals = new QuitSignals{shell};
  catch_quit_signals(*quit_signals);
  for (int i = 0; i < argc; ++i) shell->argv.emplace_back(argv[i]);
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) shell->automation = true;

  shell->state = new RuntimeState();

  shell->services.app_data_dir = app_data_dir();
  // A second start by this user on this configuration raises the running window and ends here,
  // before it could touch config.json or the data file.
  InstanceOutcome instance = claim_instance_for(shell->services.app_data_dir);
  if (instance.role == InstanceRole::Forwarded) return 0;
  if (instance.role == InstanceRole::Unreachable) {
    std::cerr << "tessel: the program is already running but does not answer: " << instance.error << "\n";
    return 1;
  }
  auto settings = std::make_unique<SettingsStore>();
  settings->file = shell->services.app_data_dir / "settings.json";
  shell->services.settings = settings.get();
  shell->stores.emplace("settings.json", std::move(settings));

  ContextThreadResult built = run_context_thread(embedded_page_resources());
  if (built.thread_failed) {
    std::cerr << "unable to create thread with 8MiB stack: " << built.error << "\n";
    return kStartupFailure;
  }
  if (!built.context) {
    std::cerr << "the generated application context failed during its creation: " << built.error << "\n";
    return kStartupFailure;
  }
  shell->context = std::move(*built.context);

  if (!gtk_init_check(&argc, &argv)) {
    std::cerr << "the application failed to build: no display\n";
    return kStartupFailure;
  }
  g_set_prgname(shell->context.package.short_name.c_str());
  g_set_application_name(shell->context.package.name.c_str());

  shell->worker = std::make_unique<OrderedWorker>([] { g_main_context_wakeup(nullptr); });

  // Without its channel the page could not reach the core at all: no window is better than
  // one that shows an empty workspace.
  auto channel_folder = write_page_channel_folder();
  if (!channel_folder) {
    std::cerr << "the application failed to build: " << channel_folder.error() << "\n";
    return kStartupFailure;
  }
  const ChannelFolderRemoval channel_folder_removal{channel_folder.value()};
  if (auto setup = setup_app(*shell); !setup) {
    std::cerr << "the application failed to build: " << setup.error() << "\n";
    return kStartupFailure;
  }

  // Once nothing left can fail, so that a program that never runs its loop has taken no lock;
  // and before the window is made, which takes a good part of start-up: a large data file is
  // then read while the window and its page come up, not after.
  begin_early_bootstrap(*shell);

  create_main_window(*shell, channel_folder.value());
  if (instance.claim)
    serve_activations(*instance.claim, [shell](const std::string& startup_id) {
      if (!shell->window_gone) raise_window(shell->window, startup_id);
    });
  // The dialog runner keeps the window as its dialogs' parent; this reference keeps that
  // pointer valid even for a dialog asked for while the window is being destroyed.
  g_object_ref(shell->window);
  install_dialog_runner(shell->services, shell->window, shell->automation);
  follow_desktop_color_scheme();

  // A signal caught while the window was being made has already asked for the end.
  if (!quit_signals->received) gtk_main();

  handle_exit(*shell);
  // The restarted program writes a folder of its own.
  remove_page_channel_folder(channel_folder.value());
  if (shell->restart_requested) restart_process(*shell);
  return shell->exit_code;
}

}  // namespace tessel
