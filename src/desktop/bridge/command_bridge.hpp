#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "desktop/app_shell.hpp"
#include "lib/commands/command_table.hpp"
#include "model/save_call_reader.hpp"

namespace tessel {

// Answers one page call; always invoked on the main thread, exactly once.
using AnswerFn = std::function<void(CommandAnswer)>;

// Installs the page-side half of the bridge (window.__TESSEL__) in every page of the window.
void install_command_bridge(WebKitUserContentManager* content);
// Answers one call message from the page channel's extension (page_channel::kCallMessage): the
// call's JSON text is the message's, its answer's envelope the reply's. Refuses a call from any
// other web view or while the window shows anything but the application's own page. Returns
// FALSE for a message of another name.
gboolean serve_page_message(Shell& shell, WebKitWebView* view, WebKitUserMessage* message);

// Routes one call: shell commands ("plugin:…") through the permission table, the core's
// commands to the ordered worker (or, for the async one, a thread of its own).
void route_command(Shell& shell, const std::string& name, nlohmann::json args, AnswerFn answer);
// Routes a save call already read into records to the ordered worker, like the save itself.
void route_save_call(Shell& shell, SaveCall call, AnswerFn answer);

// Begins the core's bootstrap on the ordered worker before the page has asked for it, so that
// the data file is read while the web view starts; the page's first call, its own bootstrap,
// takes the answer.
void begin_early_bootstrap(Shell& shell);

// Delivers an event to the page's listeners of that name.
void emit_to_page(Shell& shell, const std::string& event, const nlohmann::json& payload);

}  // namespace tessel
