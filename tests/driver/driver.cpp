// tessel-driver: runs the core's commands for end-to-end tests. Reads one call per line,
// {"cmd": name, "args": {...}}, and prints one answer per line, {"ok": value} or {"err": text}.
// The application data folder comes from XDG_DATA_HOME, as in the program itself.
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/commands/command_args.hpp"
#include "lib/commands/command_table.hpp"
#include "lib/files/dialog_answers.hpp"
#include "lib/session/lock_file.hpp"
#include "lib/session/runtime_state.hpp"
#include "lib/session/services.hpp"

int main() {
  tessel::AppServices app;
  tessel::RuntimeState state;
  if (auto answers = tessel::dialog_runner_from_environment()) app.dialogs = *answers;

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    nlohmann::json out;
    auto call = tessel::read_command_call(line);
    if (!call) {
      out["err"] = call.error();
    } else {
      const std::string& name = call.value().name;
      auto answer = tessel::dispatch_command(app, state, name, call.value().args);
      if (!answer) out["err"] = "Command " + name + " not found";
      else if (answer->ok) out["ok"] = answer->value;
      else out["err"] = answer->error;
    }
    std::cout << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
  }
  // Like the window's exit hook: give the lock back when the input ends.
  tessel::release_active_lock(state);
  return 0;
}
