/*
 * Turns the page's open and save calls into a DialogRequest and hands it to the dialog runner the
 * shell holds. The request is built on the calling thread; a detached thread runs the dialog, and
 * the answer goes back through run_on_main. That answer is the chosen path as a string, the path
 * inside an array when several files were allowed, or null when nothing was chosen.
 */
#include "desktop/commands/dialog_commands.hpp"

#include <filesystem>
#include <thread>

#include "desktop/window/main_thread.hpp"

namespace tessel {

using nlohmann::json;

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
    // Only the first filter counts; entries of the wrong type are skipped one by one, not refused.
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
    // Saving to "/home/a/logo.png" suggests "logo.png" in "/home/a", while an existing directory
    // becomes the start folder whole.
    if (request.kind == DialogKind::SaveFile && !std::filesystem::is_directory(start)) {
      if (start.has_filename()) request.suggested_name = start.filename().string();
      if (start.has_parent_path()) request.start_folder = start.parent_path();
    } else {
      request.start_folder = start;
    }
  }
  // With no runner installed the page gets the same null as for a cancelled dialog.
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

}  // namespace tessel
