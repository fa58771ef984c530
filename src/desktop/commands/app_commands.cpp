/*
 * Answers the page's shell calls about the application, its events, the process and the handles it
 * holds. Each function gets its arguments from the call's JSON, acts on the Shell and answers
 * through the callback. Listener ids live in shell.listeners, where listen adds them and unlisten
 * removes them.
 */
#include "desktop/commands/app_commands.hpp"

#include "base/app_info.hpp"
#include "config/permissions.hpp"
#include "desktop/commands/updater_commands.hpp"
#include "desktop/commands/window_commands.hpp"

namespace tessel {

using nlohmann::json;

void app_command(Shell& shell, const std::string& key, const json&, AnswerFn& answer) {
  const std::string cmd = command_of(key);
  if (cmd == "version") return answer(answer_value(shell.context.package.version_text));
  if (cmd == "name") return answer(answer_value(shell.context.package.name));
  if (cmd == "identifier") return answer(answer_value(shell.context.config.identifier));
  if (cmd == kShellVersionCommand) return answer(answer_value(std::string(kAppVersion)));
  if (cmd == "bundle_type") return answer(answer_value(nullptr));
  if (cmd == "register_listener" || cmd == "remove_listener") return answer(answer_value(nullptr));
  answer(not_supported(key));
}

void event_command(Shell& shell, const std::string& key, const json& args, AnswerFn& answer) {
  const std::string cmd = command_of(key);
  auto event = string_arg(cmd, args, "event");
  if (!event) return answer(answer_error(event.error()));
  if (cmd == "listen") {
    // One counter serves every event name: the first two listens get 1 and 2 even for different
    // events.
    long long id = shell.next_listener++;
    shell.listeners[event.value()].insert(id);
    return answer(answer_value(id));
  }
  if (cmd == "unlisten") {
    auto id = integer_arg(cmd, args, "eventId");
    if (!id) return answer(answer_error(id.error()));
    auto it = shell.listeners.find(event.value());
    if (it != shell.listeners.end()) {
      it->second.erase(id.value());
      // Drops the name with its last id; an unknown id or event still answers null.
      if (it->second.empty()) shell.listeners.erase(it);
    }
    return answer(answer_value(nullptr));
  }
  if (cmd == "emit" || cmd == "emit_to") {
    emit_to_page(shell, event.value(), args.value("payload", json(nullptr)));
    return answer(answer_value(nullptr));
  }
  answer(not_supported(key));
}

void process_command(Shell& shell, const std::string& key, const json& args, AnswerFn& answer) {
  const std::string cmd = command_of(key);
  if (cmd == "exit") {
    // A missing or non-integer code counts as 0: 3 exits with 3, "3" with 0.
    int code =
        args.is_object() && args.contains("code") && args["code"].is_number_integer() ? args["code"].get<int>() : 0;
    // Answered first, so the reply is handed over before quitting begins.
    answer(answer_value(nullptr));
    return quit_application(shell, code);
  }
  if (cmd == "restart") {
    shell.restart_requested = true;
    answer(answer_value(nullptr));
    return quit_application(shell, 0);
  }
  answer(not_supported(key));
}

void resources_command(Shell& shell, const std::string& key, const json& args, AnswerFn& answer) {
  auto rid = integer_arg(command_of(key), args, "rid");
  if (!rid) return answer(answer_error(rid.error()));
  // An id that is no update handle is tried as a store handle. Erasing that leaves the
  // SettingsStore alive, since shell.stores owns it, and an unknown id changes nothing.
  if (!release_update_handle(shell, rid.value())) shell.store_handles.erase(rid.value());
  answer(answer_value(nullptr));
}

}  // namespace tessel
