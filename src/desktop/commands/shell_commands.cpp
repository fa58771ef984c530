/*
 * Routes a window command to its group's handler through a fixed table, and answers "not
 * supported" itself when the group is unknown or the key has no bar.
 */
#include "desktop/commands/shell_commands.hpp"

#include <string_view>
#include <unordered_map>

#include "desktop/commands/app_commands.hpp"
#include "desktop/commands/dialog_commands.hpp"
#include "desktop/commands/print_commands.hpp"
#include "desktop/commands/shell_group.hpp"
#include "desktop/commands/store_commands.hpp"
#include "desktop/commands/updater_commands.hpp"
#include "desktop/commands/window_commands.hpp"

namespace tessel {
namespace {

// The window's own command groups, by the group's name in "plugin:group|command".
const std::unordered_map<std::string_view, ShellHandler>& handlers() {
  // Built on the first call and kept. The keys are views of string literals, so they stay valid as
  // long as the table does.
  static const std::unordered_map<std::string_view, ShellHandler> table = {
      {"window", window_command},     {"webview", webview_command},     {"app", app_command},
      {"event", event_command},       {"store", store_command},         {"dialog", dialog_command},
      {"process", process_command},   {"resources", resources_command}, {"updater", updater_command},
      {"printing", printing_command},
  };
  return table;
}

}  // namespace

void run_shell_command(Shell& shell, const std::string& key, const nlohmann::json& args, AnswerFn answer) {
  auto bar = key.find('|');
  // 7 is the length of "plugin:". For "plugin:store|load" the bar is at 12, so 12 - 7 = 5
  // characters are taken, "store".
  std::string group = key.substr(7, bar == std::string::npos ? std::string::npos : bar - 7);
  auto it = handlers().find(group);
  if (it == handlers().end() || bar == std::string::npos) return answer(not_supported(key));
  it->second(shell, key, args, answer);
}

}  // namespace tessel
