/*
 * Finds, downloads and installs a newer release for the page. check asks for a release on a worker
 * thread and, when there is one, files an UpdateHandle under a number; download and install take
 * that number as `rid`. Handles are shared pointers, so a running worker keeps its own alive even
 * when the page lets go of it. Workers leave the shell's state alone: changes to it, events and
 * answers are all posted through run_on_main.
 */
#include "desktop/commands/updater_commands.hpp"

#include <memory>
#include <mutex>
#include <thread>

#include "desktop/commands/updater_settings.hpp"
#include "desktop/window/main_thread.hpp"
#include "lib/update/updater.hpp"

namespace tessel {

// A found update, and its verified bytes once downloaded. Shared with the worker threads.
struct UpdateHandle {
  // Set before the handle is filed under its number and not assigned afterwards, which is why
  // download reads it without the mutex.
  update::ReleaseOffer offer;
  // Guards `bytes` and `busy`.
  std::mutex mutex;
  // Empty until a download succeeds; a later download that fails leaves the earlier bytes in
  // place.
  std::optional<std::vector<std::uint8_t>> bytes;
  bool busy = false;  // a download or an install is under way
};

namespace {

using nlohmann::json;

update::UpdaterSettings settings_of(const Shell& shell) { return updater_settings(shell.context.config); }

json event_json(const update::DownloadEvent& e) {
  switch (e.kind) {
    case update::DownloadEvent::Kind::Started:
      // contentLength is null when the size of the download is not known.
      return json{{"event", "Started"},
                  {"data", json{{"contentLength", e.content_length ? json(*e.content_length) : json(nullptr)}}}};
    case update::DownloadEvent::Kind::Progress:
      return json{{"event", "Progress"}, {"data", json{{"chunkLength", e.chunk_length}}}};
    case update::DownloadEvent::Kind::Finished: return json{{"event", "Finished"}, {"data", json::object()}};
  }
  return nullptr;
}

// Gives null alike for a missing `rid`, one that is not an integer and one that is not on file;
// the caller answers all three with one error.
std::shared_ptr<UpdateHandle> handle_of(Shell& shell, const json& args) {
  if (!args.is_object() || !args.contains("rid") || !args["rid"].is_number_integer()) return nullptr;
  auto it = shell.update_handles.find(args["rid"].get<long long>());
  return it == shell.update_handles.end() ? nullptr : it->second;
}

// Runs `work` off the main thread and answers with its outcome on the main thread.
void answer_later(AnswerFn& answer, std::function<CommandAnswer()> work) {
  // The thread is detached, so it must own the answer and the work; nothing waits for it.
  std::thread([answer = std::move(answer), work = std::move(work)]() mutable {
    CommandAnswer result = work();
    run_on_main([answer = std::move(answer), result = std::move(result)]() mutable { answer(std::move(result)); });
  }).detach();
}

// The page's name for why this program cannot install an update; null when it can.
json install_block_json(const Expected<std::filesystem::path, update::InstallRefusal>& target) {
  if (target) return nullptr;
  switch (target.error().block) {
    case update::InstallBlock::ProgramReplaced: return "program_replaced";
    case update::InstallBlock::NotWritable: return "not_writable";
    case update::InstallBlock::Unknown: return "unknown";
  }
  return "unknown";
}

// Fetches the release into the handle, on a worker thread. `busy` is set under the lock, but the
// transfer runs without it, so a second download of the same handle is refused at once instead of
// waiting for the first to end.
CommandAnswer download(Shell* shell, std::shared_ptr<UpdateHandle> handle, update::UpdaterSettings settings,
                       std::string event) {
  // A release this program could not put in place is not fetched at all.
  if (auto target = update::program_to_replace(); !target) return answer_error(target.error().message);
  {
    std::lock_guard lock(handle->mutex);
    if (handle->busy) return answer_error("updater: a download or install of this update is already running");
    handle->busy = true;
  }
  auto bytes = update::download_release(settings, handle->offer, [&](const update::DownloadEvent& e) {
    if (event.empty()) return;
    // The payload is built here, on the worker, because `e` is only a reference lent to this
    // callback, while the posted function runs later.
    run_on_main([shell, event, payload = event_json(e)] { emit_to_page(*shell, event, payload); });
  });
  std::lock_guard lock(handle->mutex);
  // Cleared before the result is looked at, so a failed download can be tried again.
  handle->busy = false;
  if (!bytes) return answer_error(bytes.error());
  handle->bytes = std::move(bytes.value());
  return answer_value(nullptr);
}

// Puts the downloaded bytes in place of the program. The lock is held to the end, so a download
// finishing meanwhile cannot swap the bytes while they are being installed.
CommandAnswer install(Shell* shell, std::shared_ptr<UpdateHandle> handle) {
  std::lock_guard lock(handle->mutex);
  if (!handle->bytes) return answer_error("updater: nothing was downloaded to install");
  // Looked up afresh, since install can be a separate call made long after the download.
  auto target = update::program_to_replace();
  if (!target) return answer_error(target.error().message);
  if (auto installed = update::install_release(*handle->bytes, target.value()); !installed)
    return answer_error(installed.error());
  // A restart must start the program now in place, not the one this process was started from.
  std::string path = target.value().string();
  run_on_main([shell, path] { shell->restart_path = path; });
  return answer_value(nullptr);
}

}  // namespace

void updater_command(Shell& shell, const std::string& key, const json& args, AnswerFn& answer) {
  const std::string cmd = command_of(key);
  update::UpdaterSettings settings = settings_of(shell);
  if (settings.endpoint.empty()) return answer(answer_error("updater: no release address is configured in this build"));

  if (cmd == "check") {
    // The workers keep this plain pointer, so the shell has to outlive them.
    Shell* s = &shell;
    auto build = update::running_build(shell.context.package.version_text);
    std::thread([s, settings, build, answer = std::move(answer)]() mutable {
      auto found = update::check_for_update(settings, build);
      json blocked = nullptr;
      // Looked up only when there is a release, so the page learns along with the offer whether it
      // could be installed.
      if (found && found.value()) blocked = install_block_json(update::program_to_replace());
      run_on_main([s, found = std::move(found), blocked, answer = std::move(answer)]() mutable {
        // Two levels: an error means the check itself failed, an empty value means there is
        // nothing newer, answered as null.
        if (!found) return answer(answer_error(found.error()));
        if (!found.value()) return answer(answer_value(nullptr));
        auto handle = std::make_shared<UpdateHandle>();
        handle->offer = std::move(*found.value());
        long long rid = s->next_handle++;
        s->update_handles[rid] = handle;
        const auto& o = handle->offer;
        answer(answer_value(json{{"rid", rid},
                                 {"currentVersion", o.current_version},
                                 {"version", o.version},
                                 {"date", o.date ? json(*o.date) : json(nullptr)},
                                 {"body", o.body ? json(*o.body) : json(nullptr)},
                                 {"installBlocked", blocked}}));
      });
    }).detach();
    return;
  }

  // Every command but check needs a handle, so a wrong `rid` is reported before an unknown command
  // name is.
  auto handle = handle_of(shell, args);
  if (!handle) return answer(answer_error("updater: unknown update resource id"));
  std::string event = args.contains("onEvent") && args["onEvent"].is_string() ? args["onEvent"].get<std::string>() : "";
  Shell* s = &shell;
  // The copies captured here include the shared pointer, which keeps the handle alive for the
  // worker.
  if (cmd == "download") return answer_later(answer, [=] { return download(s, handle, settings, event); });
  if (cmd == "install") return answer_later(answer, [=] { return install(s, handle); });
  if (cmd == "download_and_install")
    return answer_later(answer, [=] {
      // Both steps run in one job, so the page gets a single answer: the download's error, or else
      // the result of the install.
      CommandAnswer downloaded = download(s, handle, settings, event);
      if (!downloaded.ok) return downloaded;
      return install(s, handle);
    });
  answer(not_supported(key));
}

// Drops only the map's reference; a worker still using the handle keeps it and its bytes until it
// ends.
bool release_update_handle(Shell& shell, long long rid) { return shell.update_handles.erase(rid) > 0; }

}  // namespace tessel
