#include "lib/files/dialog_answers.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/path_names.hpp"
#include "platform/platform.hpp"

namespace tessel {
namespace {

constexpr std::size_t kMaxAnswersBytes = 1 << 20;

// Line `index` (from 0) of a text whose lines end in "\n", the last one possibly without it;
// nullopt when the text has fewer lines.
std::optional<std::string_view> nth_line(std::string_view text, std::size_t index) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    const auto end = text.find('\n', start);
    if (end == std::string_view::npos) return std::nullopt;
    start = end + 1;
  }
  if (start >= text.size()) return std::nullopt;
  const auto end = text.find('\n', start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

nlohmann::json optional_path(const std::optional<std::filesystem::path>& path) {
  return path ? nlohmann::json(path_to_text(*path)) : nlohmann::json(nullptr);
}

}  // namespace

std::string dialog_request_json(const DialogRequest& request) {
  nlohmann::json line;
  line["kind"] = request.kind == DialogKind::OpenFile ? "open" : request.kind == DialogKind::SaveFile ? "save" : "folder";
  line["filter"] = request.filter ? nlohmann::json{{"name", request.filter->name}, {"extensions", request.filter->extensions}}
                                  : nlohmann::json(nullptr);
  line["startFolder"] = optional_path(request.start_folder);
  line["suggestedName"] = request.suggested_name ? nlohmann::json(*request.suggested_name) : nlohmann::json(nullptr);
  line["selectedFile"] = optional_path(request.selected_file);
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

DialogRunner answer_file_dialog_runner(std::filesystem::path answers_file,
                                       std::optional<std::filesystem::path> requests_file) {
  struct Cursor {
    std::mutex mutex;
    std::size_t next_line = 0;
    std::string requests;
  };
  auto cursor = std::make_shared<Cursor>();
  return [file = std::move(answers_file), requests_file = std::move(requests_file),
          cursor](const DialogRequest& request) -> std::optional<std::filesystem::path> {
    std::lock_guard<std::mutex> guard(cursor->mutex);
    if (requests_file) {
      cursor->requests += dialog_request_json(request) + "\n";
      (void)platform::write_file_replacing(*requests_file, cursor->requests);
    }
    // The file is read again for every dialog, so a test may append answers as it goes; a named
    // pipe holds the dialog open until the test writes its answer.
    auto content = platform::read_file_or_pipe(file, kMaxAnswersBytes);
    if (!content) return std::nullopt;
    auto line = nth_line(content.value(), cursor->next_line);
    if (!line) return std::nullopt;
    ++cursor->next_line;
    if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
    if (line->empty()) return std::nullopt;
    // A folder (a line ending in "/") is that folder with the name the dialog suggested, as when
    // the user only chooses where to save; only the name's last part, so it stays in that folder.
    if (line->back() == '/' && request.suggested_name) {
      auto name = std::filesystem::path(*request.suggested_name).filename();
      if (!name.empty() && name != "." && name != "..") return std::filesystem::path(std::string(*line)) / name;
    }
    return std::filesystem::path(std::string(*line));
  };
}

std::optional<DialogRunner> dialog_runner_from_environment() {
  auto file = platform::environment_variable(kDialogAnswersVariable);
  if (!file || file->empty()) return std::nullopt;
  std::optional<std::filesystem::path> requests;
  if (auto named = platform::environment_variable(kDialogRequestsVariable); named && !named->empty()) requests = *named;
  return answer_file_dialog_runner(*file, std::move(requests));
}

}  // namespace tessel
