#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "desktop/commands/shell_group.hpp"

namespace tessel {

// "plugin:updater|check", "|download", "|install" and "|download_and_install". The network and
// the disk work run on threads of their own; the answers and the download's events come back on
// the main thread. Download events go to the page as the event the call names in `onEvent`.
void updater_command(Shell& shell, const std::string& key, const nlohmann::json& args, AnswerFn& answer);

// Frees an update handle and its downloaded bytes; false when `rid` is not one.
bool release_update_handle(Shell& shell, long long rid);

}  // namespace tessel
