#include "desktop/bridge/command_bridge.hpp"

#include <thread>

#include "config/permissions.hpp"
#include "desktop/bridge/page_bridge_script.hpp"
#include "desktop/commands/shell_commands.hpp"
#include "desktop/window/main_thread.hpp"
#include "desktop/window/page_scheme.hpp"
#include "lib/commands/command_args.hpp"

namespace tessel {
namespace {

using nlohmann::json;

// The answer travels as JSON text made in the message's own script context.
void reply_with(JSCContext* js, WebKitScriptMessageReply* reply, const CommandAnswer& answer) {
  const std::string text = answer_envelope_text(answer);
  JSCValue* value = jsc_value_new_string(js, text.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  JSCContext* js = jsc_value_get_context(message);
  // Only the interface served from our own scheme may drive the core: a page from anywhere
  // else could otherwise read and write files through the commands.
  const char* shown = shell.view ? webkit_web_view_get_uri(shell.view) : nullptr;
  if (shell.window_gone || !shown || !g_str_has_prefix(shown, kEntryUrl)) {
    reply_with(js, reply, answer_error("the command bridge only serves the application's own pages"));
    return TRUE;
  }
  // The page sends each call as JSON text, parsed here once: a script object would first be
  // walked and converted by the web view, which costs more than the whole save.
  Expected<CommandCall> call = Expected<CommandCall>::failure("invalid command call");
  std::optional<SaveCall> save;
  if (jsc_value_is_string(message)) {
    if (gchar* text = jsc_value_to_string(message)) {
      const std::string_view view(text);
      if (view.size() <= kMaxCallBytes) save = read_save_call(view);
      if (!save) call = read_command_call(view);
      g_free(text);
    }
  }
  webkit_script_message_reply_ref(reply);
  g_object_ref(js);
  AnswerFn respond = [js, reply](CommandAnswer answer) {
    reply_with(js, reply, answer);
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  };
  if (save) {
    route_save_call(shell, std::move(*save), std::move(respond));
    return TRUE;
  }
  if (!call) {
    respond(answer_error(call.error()));
    return TRUE;
  }
  std::string name = std::move(call.value().name);
  route_command(shell, name, std::move(call.value().args), std::move(respond));
  return TRUE;
}

}  // namespace

void install_command_bridge(Shell& shell, WebKitUserContentManager* content) {
  WebKitUserScript* script = webkit_user_script_new(page_bridge_script(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeHandlerName, nullptr);
  std::string signal = std::string("script-message-with-reply-received::") + kBridgeHandlerName;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), &shell);
}

void route_save_call(Shell& shell, SaveCall call, AnswerFn answer) {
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

  // The job answers through the main loop; the page's reply object is only touched there.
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

void emit_to_page(Shell& shell, const std::string& event, const json& payload) {
  if (!shell.view || shell.window_gone) return;
  std::string script = "window.__TESSEL__ && window.__TESSEL__.__dispatch(" +
                       json(event).dump(-1, ' ', false, json::error_handler_t::replace) + ", " +
                       payload.dump(-1, ' ', false, json::error_handler_t::replace) + ");";
  webkit_web_view_evaluate_javascript(shell.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tessel
