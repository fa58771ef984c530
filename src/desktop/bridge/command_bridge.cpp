#include "desktop/bridge/command_bridge.hpp"

#include <optional>
#include <string_view>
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

constexpr const char* kForeignCaller = "the command bridge only serves the application's own pages";

// Finishes a call request with the answer's envelope as the response body.
// The answer is taken over, so a snapshot's text is wrapped where it lies instead of copied.
void finish_call(WebKitURISchemeRequest* request, int status, CommandAnswer&& answer) {
  auto* body = new std::string(answer_envelope_text(std::move(answer)));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, "application/json");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", "application/json");
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Reads the whole request body, or nothing when it is missing, unreadable or longer than any
// call may be.
std::optional<std::string> read_call_body(WebKitURISchemeRequest* request) {
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  if (!body) return std::nullopt;
  std::string text;
  std::optional<std::string> out;
  std::vector<char> chunk(std::size_t{1} << 16);
  for (;;) {
    const gssize got = g_input_stream_read(body, chunk.data(), chunk.size(), nullptr, nullptr);
    if (got < 0 || text.size() + static_cast<std::size_t>(got) > kMaxCallBytes) break;
    if (got == 0) {
      out = std::move(text);
      break;
    }
    text.append(chunk.data(), static_cast<std::size_t>(got));
  }
  g_object_unref(body);
  return out;
}

// The call is JSON text, parsed here once; a save is read straight into its records.
void answer_call_text(Shell& shell, std::string_view text, AnswerFn respond) {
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

void serve_call_request(Shell& shell, WebKitURISchemeRequest* request) {
  // Besides the window showing our own page, the request must come from it: a POST from our
  // one web view, from our origin. The web view sends a same-origin request without an Origin
  // header and names the origin of every other one (a sandboxed frame's as "null"), so a
  // request carrying any Origin but ours is refused before anything runs.
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  const bool ours = showing_own_page(shell) && webkit_uri_scheme_request_get_web_view(request) == shell.view &&
                    method && std::string_view(method) == "POST" &&
                    (!origin || std::string_view(origin) == kPageOrigin);
  if (!ours) return finish_call(request, 403, answer_error(kForeignCaller));
  std::optional<std::string> text = read_call_body(request);
  if (!text)
    return finish_call(request, 400, answer_error("invalid command call: its body is missing, unreadable or too long"));
  g_object_ref(request);
  answer_call_text(shell, *text, [request](CommandAnswer answer) {
    finish_call(request, 200, std::move(answer));
    g_object_unref(request);
  });
}

void install_command_bridge(WebKitUserContentManager* content) {
  WebKitUserScript* script = webkit_user_script_new(page_bridge_script(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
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

void emit_to_page(Shell& shell, const std::string& event, const json& payload) {
  if (!shell.view || shell.window_gone) return;
  std::string script = "window.__TESSEL__ && window.__TESSEL__.__dispatch(" +
                       json(event).dump(-1, ' ', false, json::error_handler_t::replace) + ", " +
                       payload.dump(-1, ' ', false, json::error_handler_t::replace) + ");";
  webkit_web_view_evaluate_javascript(shell.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tessel
