#include "lib/files/dialog_answers.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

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

}  // namespace

DialogRunner answer_file_dialog_runner(std::filesystem::path answers_file) {
  struct Cursor {
    std::mutex mutex;
    std::size_t next_line = 0;
  };
  auto cursor = std::make_shared<Cursor>();
  return [file = std::move(answers_file), cursor](const DialogRequest& request) -> std::optional<std::filesystem::path> {
    std::lock_guard<std::mutex> guard(cursor->mutex);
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
  return answer_file_dialog_runner(*file);
}

}  // namespace tessel
