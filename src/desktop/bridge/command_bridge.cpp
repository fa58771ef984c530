#include "desktop/bridge/command_bridge.hpp"

#include <optional>
#include <string_view>
#include <thread>

#include "config/permissions.hpp"
#include "desktop/bridge/page_bridge_script.hpp"
#include "desktop/commands/shell_commands.hpp"
#include "desktop/page_channel/answer_file.hpp"
#include "desktop/page_channel/page_channel.hpp"
#include "desktop/page_channel/text_file.hpp"
#include "desktop/window/main_thread.hpp"
#include "desktop/window/page_scheme.hpp"
#include "lib/commands/command_args.hpp"

namespace tessel {
namespace {

using nlohmann::json;

// Room left after a call's text, so that the save call is read where it lies.
constexpr std::size_t kCallTextSpare = 64;

constexpr const char* kForeignCaller = "the command bridge only serves the application's own pages";

// Replies to one call message with the answer's envelope as its text.
void reply_to_call(WebKitUserMessage* message, CommandAnswer&& answer) {
  // The page's bridge answers a save whose file holds exactly what it sent with that document.
  const bool as_sent = answer.ok && answer.snapshot && answer.snapshot->schema_as_sent;
  const std::string text =
      as_sent ? answer_as_sent_envelope_text(*answer.snapshot) : answer_envelope_text(std::move(answer));
  GVariant* parameters = nullptr;
  GUnixFDList* fds = nullptr;
  if (!page_channel::ascii_json_message_parts(text, &parameters, &fds)) {
    // Without a memory file the page hears of it through the reply's missing text.
    webkit_user_message_send_reply(message, webkit_user_message_new(page_channel::kCallMessage, nullptr));
    return;
  }
  webkit_user_message_send_reply(message,
                                 webkit_user_message_new_with_fd_list(page_channel::kCallMessage, parameters, fds));
  g_variant_unref(parameters);
  g_object_unref(fds);
}

// The call is JSON text, parsed here once; a save is read straight into its records.
void answer_call_text(Shell& shell, const std::string& text, AnswerFn respond) {
  if (std::optional<SaveCall> save = read_save_call(text)) {
    route_save_call(shell, std::move(*save), std::move(respond));
    return;
  }
  Expected<CommandCall> call = read_command_call(text);
  if (!call) {
    respond(answer_error(call.error()));
    return;
  }
  std::string name = std::move(call.value().name);
  route_command(shell, name, std::move(call.value().args), std::move(respond));
}

// Only the interface served from our own scheme may drive the core: a page from anywhere
// else could otherwise read and write files through the commands.
bool showing_own_page(const Shell& shell) {
  const char* shown = shell.view ? webkit_web_view_get_uri(shell.view) : nullptr;
  return !shell.window_gone && shown && g_str_has_prefix(shown, kEntryUrl);
}

}  // namespace

gboolean serve_page_message(Shell& shell, WebKitWebView* view, WebKitUserMessage* message) {
  if (std::string_view(webkit_user_message_get_name(message)) != page_channel::kCallMessage) return FALSE;
  // The extension sends calls only from our page's main frame; the window checks again that
  // the message comes from its one web view while it shows our own page.
  if (view != shell.view || !showing_own_page(shell)) {
    reply_to_call(message, answer_error(kForeignCaller));
    return TRUE;
  }
  std::string text;
  if (!page_channel::text_of_message(webkit_user_message_get_parameters(message),
                                     webkit_user_message_get_fd_list(message), kMaxCallBytes, kCallTextSpare, text)) {
    reply_to_call(message, answer_error("invalid command call: its text is missing, unreadable or too long"));
    return TRUE;
  }
  g_object_ref(message);
  answer_call_text(shell, text, [message](CommandAnswer answer) {
    reply_to_call(message, std::move(answer));
    g_object_unref(message);
  });
  return TRUE;
}

void install_command_bridge(WebKitUserContentManager* content) {
  WebKitUserScript* script = webkit_user_script_new(page_bridge_script(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

void route_save_call(Shell& shell, SaveCall call, AnswerFn answer) {
  if (shell.early_answer) (void)shell.early_answer->claim("workspace_save_schema", nullptr, answer);
  auto job = [&shell, call = std::move(call), answer = std::move(answer)]() mutable {
    CommandAnswer out = dispatch_save_call(shell.services, *shell.state, std::move(call));
    run_on_main([answer = std::move(answer), out = std::move(out)]() mutable { answer(std::move(out)); });
  };
  shell.worker->post(std::move(job));
}

void route_command(Shell& shell, const std::string& name, json args, AnswerFn answer) {
  if (name.starts_with("plugin:")) {
    auto allowed =
        check_shell_command(shell.context.permissions.permission_table, name, kMainWindowLabel, RequestOrigin::Local);
    if (!allowed) return answer(answer_error(allowed.error()));
    return run_shell_command(shell, name, args, std::move(answer));
  }

  auto mode = core_command_mode(name);
  // The table answers a name it does not know at once, touching nothing.
  if (!mode) return answer(dispatch_command(shell.services, *shell.state, name, args));
  if (shell.early_answer && shell.early_answer->claim(name, args, answer)) return;

  // The job answers through the main loop; the page's request is only finished there.
  auto job = [&shell, name, args = std::move(args), answer = std::move(answer)]() mutable {
    CommandAnswer out = dispatch_command(shell.services, *shell.state, name, args);
    run_on_main([answer = std::move(answer), out = std::move(out)]() mutable { answer(std::move(out)); });
  };
  if (*mode == CommandMode::Async) {
    std::thread(std::move(job)).detach();
  } else {
    shell.worker->post(std::move(job));
  }
}

void begin_early_bootstrap(Shell& shell) {
  const char* name = "workspace_bootstrap";
  shell.early_answer = std::make_unique<EarlyAnswer>(name, json::object());
  // A copy: the window installs its dialog runner meanwhile, and the bootstrap shows no dialog.
  auto job = [&shell, services = shell.services, name]() mutable {
    CommandAnswer out = dispatch_command(services, *shell.state, name, json::object());
    run_on_main([&shell, out = std::move(out)]() mutable { shell.early_answer->arrive(std::move(out)); });
  };
  shell.worker->post(std::move(job));
}

void emit_to_page(Shell& shell, const std::string& event, const json& payload) {
  if (!shell.view || shell.window_gone) return;
  std::string script = "window.__TESSEL__ && window.__TESSEL__.__dispatch(" +
                       json(event).dump(-1, ' ', false, json::error_handler_t::replace) + ", " +
                       payload.dump(-1, ' ', false, json::error_handler_t::replace) + ");";
  webkit_web_view_evaluate_javascript(shell.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tessel
