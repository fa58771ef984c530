#include "desktop/commands/shell_commands.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <unordered_map>

#include "base/app_info.hpp"
#include "config/permissions.hpp"
#include "desktop/commands/updater_commands.hpp"
#include "desktop/printing/pdf_print.hpp"
#include "desktop/window/main_thread.hpp"
#include "lib/commands/command_args.hpp"

namespace tessel {
namespace {

using nlohmann::json;
using Handler = std::function<void(Shell&, const std::string& key, const json& args, AnswerFn&)>;

std::string command_of(const std::string& key) { return key.substr(key.find('|') + 1); }

// ---- window -------------------------------------------------------------------------------

GdkWindowState window_state(Shell& shell) {
  GdkWindow* w = shell.window ? gtk_widget_get_window(GTK_WIDGET(shell.window)) : nullptr;
  return w ? gdk_window_get_state(w) : GdkWindowState(0);
}

json size_json(int width, int height, int scale) { return json{{"width", width * scale}, {"height", height * scale}}; }

json monitor_json(GdkMonitor* monitor) {
  if (!monitor) return nullptr;
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return json{{"name", model ? json(model) : json(nullptr)},
              {"size", size_json(area.width, area.height, scale)},
              {"position", json{{"x", area.x * scale}, {"y", area.y * scale}}},
              {"scaleFactor", scale}};
}

bool prefers_dark() {
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark;
}

void window_command(Shell& shell, const std::string& key, const json& args, AnswerFn& answer) {
  const std::string cmd = command_of(key);
  GtkWindow* win = shell.window;
  if (!win || shell.window_gone) return answer(answer_error("window not found"));
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(win));
  GdkWindowState state = window_state(shell);
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(win));
  GdkWindow* gdk_win = gtk_widget_get_window(GTK_WIDGET(win));

  if (cmd == "minimize") {
    gtk_window_iconify(win);
  } else if (cmd == "toggle_maximize" || cmd == "internal_toggle_maximize") {
    if (gtk_window_is_maximized(win))
      gtk_window_unmaximize(win);
    else
      gtk_window_maximize(win);
  } else if (cmd == "close") {
    answer(answer_value(nullptr));
    return request_window_close(shell);
  } else if (cmd == "destroy") {
    answer(answer_value(nullptr));
    return destroy_window(shell);
  } else if (cmd == "start_dragging") {
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    gint x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(win, 1, x, y, GDK_CURRENT_TIME);
  } else if (cmd == "is_maximized") {
    return answer(answer_value(bool(gtk_window_is_maximized(win))));
  } else if (cmd == "is_minimized") {
    return answer(answer_value(bool(state & GDK_WINDOW_STATE_ICONIFIED)));
  } else if (cmd == "is_fullscreen") {
    return answer(answer_value(bool(state & GDK_WINDOW_STATE_FULLSCREEN)));
  } else if (cmd == "is_focused") {
    return answer(answer_value(bool(gtk_window_is_active(win))));
  } else if (cmd == "is_visible") {
    return answer(answer_value(bool(gtk_widget_is_visible(GTK_WIDGET(win))) && !(state & GDK_WINDOW_STATE_ICONIFIED)));
  } else if (cmd == "is_decorated") {
    return answer(answer_value(bool(gtk_window_get_decorated(win))));
  } else if (cmd == "is_resizable") {
    return answer(answer_value(bool(gtk_window_get_resizable(win))));
  } else if (cmd == "is_maximizable" || cmd == "is_minimizable" || cmd == "is_closable" || cmd == "is_enabled") {
    return answer(answer_value(true));
  } else if (cmd == "is_always_on_top") {
    return answer(answer_value(bool(state & GDK_WINDOW_STATE_ABOVE)));
  } else if (cmd == "title") {
    const char* title = gtk_window_get_title(win);
    return answer(answer_value(title ? title : ""));
  } else if (cmd == "inner_size" || cmd == "outer_size") {
    int w = 0, h = 0;
    gtk_window_get_size(win, &w, &h);
    return answer(answer_value(size_json(w, h, scale)));
  } else if (cmd == "inner_position" || cmd == "outer_position") {
    int x = 0, y = 0;
    gtk_window_get_position(win, &x, &y);
    return answer(answer_value(json{{"x", x * scale}, {"y", y * scale}}));
  } else if (cmd == "scale_factor") {
    return answer(answer_value(scale));
  } else if (cmd == "theme") {
    return answer(answer_value(prefers_dark() ? "dark" : "light"));
  } else if (cmd == "get_all_windows") {
    return answer(answer_value(json::array({kMainWindowLabel})));
  } else if (cmd == "cursor_position") {
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    gint x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return answer(answer_value(json{{"x", x}, {"y", y}}));
  } else if (cmd == "current_monitor") {
    return answer(answer_value(monitor_json(gdk_win ? gdk_display_get_monitor_at_window(display, gdk_win) : nullptr)));
  } else if (cmd == "primary_monitor") {
    return answer(answer_value(monitor_json(gdk_display_get_primary_monitor(display))));
  } else if (cmd == "available_monitors") {
    json all = json::array();
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
      all.push_back(monitor_json(gdk_display_get_monitor(display, i)));
    return answer(answer_value(all));
  } else if (cmd == "monitor_from_point") {
    auto x = integer_arg(cmd, args, "x");
    if (!x) return answer(answer_error(x.error()));
    auto y = integer_arg(cmd, args, "y");
    if (!y) return answer(answer_error(y.error()));
    return answer(answer_value(monitor_json(gdk_display_get_monitor_at_point(
        display, static_cast<int>(x.value() / scale), static_cast<int>(y.value() / scale)))));
  } else {
    return answer(answer_error("Command " + key + " not supported"));
  }
  answer(answer_value(nullptr));
}

void webview_command(Shell& shell, const std::string& key, const json&, AnswerFn& answer) {
  const std::string cmd = command_of(key);
  if (cmd == "get_all_webviews") return answer(answer_value(json::array({kMainWindowLabel})));
  if (!shell.view || shell.window_gone) return answer(answer_error("webview not found"));
  GtkAllocation area;
  gtk_widget_get_allocation(GTK_WIDGET(shell.view), &area);
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(shell.view));
  if (cmd == "webview_position") return answer(answer_value(json{{"x", area.x * scale}, {"y", area.y * scale}}));
  if (cmd == "webview_size") return answer(answer_value(size_json(area.width, area.height, scale)));
  // The developer tools stay closed in this program.
  if (cmd == "internal_toggle_devtools") return answer(answer_value(nullptr));
  answer(answer_error("Command " + key + " not supported"));
}

// ---- app and events -----------------------------------------------------------------------

void app_command(Shell& shell, const std::string& key, const json&, AnswerFn& answer) {
  const std::string cmd = command_of(key);
  if (cmd == "version") return answer(answer_value(shell.context.package.version_text));
  if (cmd == "name") return answer(answer_value(shell.context.package.name));
  if (cmd == "identifier") return answer(answer_value(shell.context.config.identifier));
  if (cmd == kShellVersionCommand) return answer(answer_value(std::string(kAppVersion)));
  if (cmd == "bundle_type") return answer(answer_value(nullptr));
  if (cmd == "register_listener" || cmd == "remove_listener") return answer(answer_value(nullptr));
  answer(answer_error("Command " + key + " not supported"));
}

void event_command(Shell& shell, const std::string& key, const json& args, AnswerFn& answer) {
  const std::string cmd = command_of(key);
  auto given = string_arg(cmd, args, "event");
  if (!given) return answer(answer_error(given.error()));
  const std::string& event = given.value();
  if (cmd == "listen") {
    long long id = shell.next_listener++;
    shell.listeners[event].insert(id);
    return answer(answer_value(id));
  }
  if (cmd == "unlisten") {
    auto id = integer_arg(cmd, args, "eventId");
    if (!id) return answer(answer_error(id.error()));
    auto it = shell.listeners.find(event);
    if (it != shell.listeners.end()) {
      it->second.erase(id.value());
      if (it->second.empty()) shell.listeners.erase(it);
    }
    return answer(answer_value(nullptr));
  }
  if (cmd == "emit" || cmd == "emit_to") {
    emit_to_page(shell, event, args.value("payload", json(nullptr)));
    return answer(answer_value(nullptr));
  }
  answer(answer_error("Command " + key + " not supported"));
}

// ---- settings stores ----------------------------------------------------------------------

// A store file is a bare name inside the application data folder; a page cannot point the
// store at any other file.
bool valid_store_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

void store_command(Shell& shell, const std::string& key, const json& args, AnswerFn& answer) {
  const std::string cmd = command_of(key);
  if (cmd == "load" || cmd == "get_store") {
    auto path = string_arg(cmd, args, "path");
    if (!path) return answer(answer_error(path.error()));
    const std::string& name = path.value();
    if (!valid_store_name(name))
      return answer(answer_error("store: not a file name in the application folder: " + name));
    auto it = shell.stores.find(name);
    if (it == shell.stores.end()) {
      if (cmd == "get_store") return answer(answer_value(nullptr));
      auto store = std::make_unique<SettingsStore>();
      store->file = shell.services.app_data_dir / name;
      it = shell.stores.emplace(name, std::move(store)).first;
    }
    if (cmd == "load") {
      if (auto loaded = settings_load(*it->second); !loaded) return answer(answer_error(loaded.error()));
    }
    long long handle = shell.next_handle++;
    shell.store_handles[handle] = it->second.get();
    return answer(answer_value(handle));
  }

  auto rid = integer_arg(cmd, args, "rid");
  if (!rid) return answer(answer_error(rid.error()));
  auto found = shell.store_handles.find(rid.value());
  if (found == shell.store_handles.end()) return answer(answer_error("store: unknown resource id"));
  SettingsStore& store = *found->second;

  if (cmd == "get" || cmd == "has" || cmd == "set" || cmd == "delete") {
    auto given = string_arg(cmd, args, "key");
    if (!given) return answer(answer_error(given.error()));
    const std::string& item = given.value();
    if (cmd == "get") {
      auto value = settings_get(store, item);
      return answer(answer_value(json{{"exists", value.has_value()}, {"value", value ? *value : json(nullptr)}}));
    }
    if (cmd == "has") return answer(answer_value(settings_get(store, item).has_value()));
    if (cmd == "delete") return answer(answer_value(settings_delete(store, item)));
    auto value = value_ref_arg(cmd, args, "value");
    if (!value) return answer(answer_error(value.error()));
    settings_set(store, item, *value.value());
    return answer(answer_value(nullptr));
  }
  if (cmd == "save") {
    if (auto saved = settings_save(store); !saved) return answer(answer_error(saved.error()));
    return answer(answer_value(nullptr));
  }
  if (cmd == "reload") {
    {
      std::lock_guard lock(store.mutex);
      store.loaded = false;
    }
    if (auto loaded = settings_load(store); !loaded) return answer(answer_error(loaded.error()));
    return answer(answer_value(nullptr));
  }
  if (cmd == "clear" || cmd == "reset") {
    (void)settings_load(store);
    std::lock_guard lock(store.mutex);
    store.entries = json::object();
    return answer(answer_value(nullptr));
  }
  if (cmd == "keys" || cmd == "values" || cmd == "entries" || cmd == "length") {
    (void)settings_load(store);
    std::lock_guard lock(store.mutex);
    json out = json::array();
    for (const auto& [k, v] : store.entries.items()) {
      if (cmd == "keys")
        out.push_back(k);
      else if (cmd == "values")
        out.push_back(v);
      else
        out.push_back(json::array({k, v}));
    }
    return answer(answer_value(cmd == "length" ? json(store.entries.size()) : out));
  }
  answer(answer_error("Command " + key + " not supported"));
}

// ---- dialogs ------------------------------------------------------------------------------

void dialog_command(Shell& shell, const std::string& key, const json& args, AnswerFn& answer) {
  const std::string cmd = command_of(key);
  const json options =
      args.is_object() && args.contains("options") && args["options"].is_object() ? args["options"] : args;
  DialogRequest request;
  bool multiple = false;
  if (cmd == "open") {
    request.kind = options.value("directory", false) ? DialogKind::PickFolder : DialogKind::OpenFile;
    multiple = options.value("multiple", false);
  } else {
    request.kind = DialogKind::SaveFile;
  }
  if (options.contains("filters") && options["filters"].is_array() && !options["filters"].empty()) {
    const json& f = options["filters"][0];
    DialogFilter filter;
    if (f.is_object() && f.contains("name") && f["name"].is_string()) filter.name = f["name"].get<std::string>();
    if (f.is_object() && f.contains("extensions") && f["extensions"].is_array())
      for (const auto& e : f["extensions"])
        if (e.is_string()) filter.extensions.push_back(e.get<std::string>());
    request.filter = std::move(filter);
  }
  if (options.contains("defaultPath") && options["defaultPath"].is_string()) {
    std::filesystem::path start = options["defaultPath"].get<std::string>();
    if (request.kind == DialogKind::SaveFile && !std::filesystem::is_directory(start)) {
      if (start.has_filename()) request.suggested_name = start.filename().string();
      if (start.has_parent_path()) request.start_folder = start.parent_path();
    } else {
      request.start_folder = start;
    }
  }
  if (!shell.services.dialogs) return answer(answer_value(nullptr));
  // The runner shows the dialog on the main thread and waits there for the user; this thread
  // only waits, so neither the window nor the core's queue is held up.
  std::thread([runner = shell.services.dialogs, request, multiple, answer = std::move(answer)]() mutable {
    auto chosen = runner(request);
    json value = chosen ? json(chosen->string()) : json(nullptr);
    if (chosen && multiple) value = json::array({value});
    run_on_main([answer = std::move(answer), value]() mutable { answer(answer_value(value)); });
  }).detach();
}

// ---- process, resources, updater ----------------------------------------------------------

void process_command(Shell& shell, const std::string& key, const json& args, AnswerFn& answer) {
  const std::string cmd = command_of(key);
  if (cmd == "exit") {
    int code =
        args.is_object() && args.contains("code") && args["code"].is_number_integer() ? args["code"].get<int>() : 0;
    answer(answer_value(nullptr));
    return quit_application(shell, code);
  }
  if (cmd == "restart") {
    shell.restart_requested = true;
    answer(answer_value(nullptr));
    return quit_application(shell, 0);
  }
  answer(answer_error("Command " + key + " not supported"));
}

void resources_command(Shell& shell, const std::string& key, const json& args, AnswerFn& answer) {
  auto given = integer_arg(command_of(key), args, "rid");
  if (!given) return answer(answer_error(given.error()));
  const long long rid = given.value();
  if (!release_update_handle(shell, rid)) shell.store_handles.erase(rid);
  answer(answer_value(nullptr));
}

// ---- printing -----------------------------------------------------------------------------

// Started for automation, the print command writes the pages to the PDF file this names
// instead of showing the print dialog.
constexpr const char* kPrintToFileVariable = "TESSEL_PRINT_TO_FILE";

// A PDF's bytes as the page sends them: a list of whole numbers from 0 to 255.
std::optional<std::vector<std::uint8_t>> byte_list(const json& value) {
  if (!value.is_array() || value.empty() || value.size() > kMaxPrintBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(value.size());
  for (const json& item : value) {
    if (!item.is_number_integer()) return std::nullopt;
    long long n = item.get<long long>();
    if (n < 0 || n > 255) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(n));
  }
  return bytes;
}

// print_pdf {bytes, title}: answers "printed" or "cancelled" once the print dialog has closed.
void printing_command(Shell& shell, const std::string& key, const json& args, AnswerFn& answer) {
  const std::string cmd = command_of(key);
  if (cmd != "print_pdf") return answer(answer_error("Command " + key + " not supported"));
  if (!shell.window || shell.window_gone) return answer(answer_error("window not found"));
  auto given = value_ref_arg(cmd, args, "bytes");
  if (!given) return answer(answer_error(given.error()));
  auto bytes = byte_list(*given.value());
  if (!bytes) {
    return answer(answer_error(invalid_args_text(cmd, "bytes", "expected a list of numbers from 0 to 255")));
  }
  std::string title = args.contains("title") && args.at("title").is_string() ? args.at("title").get<std::string>() : "";
  std::optional<std::filesystem::path> export_to;
  if (shell.automation) {
    const char* file = std::getenv(kPrintToFileVariable);
    if (file && *file) export_to = std::filesystem::path(file);
  }
  print_pdf(shell.window, std::move(*bytes), title, std::move(export_to),
            [answer = std::move(answer)](std::optional<PrintOutcome> outcome, std::string error) mutable {
              if (!outcome) return answer(answer_error(std::move(error)));
              answer(answer_value(*outcome == PrintOutcome::Printed ? "printed" : "cancelled"));
            });
}

const std::unordered_map<std::string, Handler>& handlers() {
  static const std::unordered_map<std::string, Handler> table = {
      {"window", window_command},     {"webview", webview_command},     {"app", app_command},
      {"event", event_command},       {"store", store_command},         {"dialog", dialog_command},
      {"process", process_command},   {"resources", resources_command}, {"updater", updater_command},
      {"printing", printing_command},
  };
  return table;
}

}  // namespace

void run_shell_command(Shell& shell, const std::string& key, const json& args, AnswerFn answer) {
  auto bar = key.find('|');
  std::string group = key.substr(7, bar == std::string::npos ? std::string::npos : bar - 7);
  auto it = handlers().find(group);
  if (it == handlers().end() || bar == std::string::npos)
    return answer(answer_error("Command " + key + " not supported"));
  it->second(shell, key, args, answer);
}

void request_window_close(Shell& shell) {
  if (shell.window_gone) return;
  auto it = shell.listeners.find("close-requested");
  if (it != shell.listeners.end() && !it->second.empty()) {
    emit_to_page(shell, "close-requested", nullptr);
    return;
  }
  destroy_window(shell);
}

void destroy_window(Shell& shell) {
  if (shell.window_gone || !shell.window) return;
  gtk_widget_destroy(GTK_WIDGET(shell.window));  // its destroy handler ends the loop
}

void quit_application(Shell& shell, int exit_code) {
  shell.exit_code = exit_code;
  if (!shell.window_gone && shell.window) return destroy_window(shell);
  gtk_main_quit();
}

}  // namespace tessel
