#include "lib/files/dialog_answers.hpp"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

namespace tessel {

DialogRunner answer_file_dialog_runner(std::filesystem::path answers_file) {
  struct Cursor {
    std::mutex mutex;
    std::size_t next_line = 0;
  };
  auto cursor = std::make_shared<Cursor>();
  return [file = std::move(answers_file), cursor](const DialogRequest&) -> std::optional<std::filesystem::path> {
    std::lock_guard<std::mutex> guard(cursor->mutex);
    // The file is read again for every dialog, so a test may append answers as it goes.
    std::ifstream in(file, std::ios::binary);
    std::string line;
    for (std::size_t i = 0; i <= cursor->next_line; ++i) {
      if (!std::getline(in, line)) return std::nullopt;
    }
    ++cursor->next_line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return std::nullopt;
    return std::filesystem::path(line);
  };
}

std::optional<DialogRunner> dialog_runner_from_environment() {
  const char* file = std::getenv(kDialogAnswersVariable);
  if (file == nullptr || file[0] == '\0') return std::nullopt;
  return answer_file_dialog_runner(file);
}

}  // namespace tessel
