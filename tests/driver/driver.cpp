// tessel-driver: runs the core's commands for end-to-end tests. Reads one call per line,
// {"cmd": name, "args": {...}}, and prints one answer per line in the window's own form,
// {"ok":true,"value":V} or {"ok":false,"error":"T"}.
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
  // Calls and answers can be tens of megabytes: read and write them in blocks, not through
  // the C streams one character at a time.
  std::ios::sync_with_stdio(false);
  tessel::AppServices app;
  tessel::RuntimeState state;
  if (auto answers = tessel::dialog_runner_from_environment()) app.dialogs = *answers;

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    // Spare room after the call lets the save call be read where it lies. The line keeps
    // its room from one call to the next.
    if (line.capacity() - line.size() < 64) line.reserve(line.size() + 64);
    tessel::CommandAnswer answer;
    // The interface's save call goes straight into records; every other call, and any save
    // call that is not plain, through the ordinary reader.
    if (auto save = line.size() <= tessel::kMaxCallBytes ? tessel::read_save_call(line) : std::nullopt) {
      answer = tessel::dispatch_save_call(app, state, std::move(*save));
    } else if (auto call = tessel::read_command_call(line); !call) {
      answer = tessel::answer_error(call.error());
    } else {
      answer = tessel::dispatch_command(app, state, call.value().name, call.value().args);
    }
    std::string out = tessel::answer_envelope_text(std::move(answer));
    out += '\n';
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size())).flush();
  }
  // Like the window's exit hook: give the lock back when the input ends.
  tessel::release_active_lock(state);
  return 0;
}
