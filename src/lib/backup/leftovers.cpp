#include "lib/backup/leftovers.hpp"

#include <cctype>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "base/path_compare.hpp"
#include "base/path_names.hpp"
#include "lib/backup/backup.hpp"
#include "lib/session/workspace_config.hpp"
#include "lib/settings/settings_store.hpp"
#include "platform/platform.hpp"

namespace tessel {
namespace {

// Far longer than any restore, backup or start takes.
constexpr auto kLeftoverAge = std::chrono::minutes(2);

// What the program puts beside a data file "<name>" for a moment: "<name><suffix><uuid>",
// possibly followed by SQLite's own companions.
constexpr std::string_view kDataFileTemporaries[] = {".restore-", ".tmp-copy-", ".bak-",       ".new-",
                                                     ".import-",  ".lock.tmp-", ".lock.stale-"};

// ".tessel-" followed by the eight characters of a UUID's start and ".tmp".
bool is_replacement_temporary(const std::string& name) {
  constexpr std::string_view prefix = ".tessel-";
  constexpr std::string_view suffix = ".tmp";
  if (name.size() != prefix.size() + 8 + suffix.size()) return false;
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  for (std::size_t i = prefix.size(); i < prefix.size() + 8; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

bool old_enough(const std::filesystem::path& path) {
  auto status = platform::file_status(path);
  return status && status.value().regular && std::chrono::system_clock::now() - status.value().modified >= kLeftoverAge;
}

template <class Match>
void remove_matching(const std::filesystem::path& folder, Match match) {
  auto names = platform::folder_entry_names(folder);
  if (!names) return;
  for (const std::string& name : names.value()) {
    const std::filesystem::path path = folder / name;
    if (match(name) && old_enough(path)) (void)platform::remove_file(path);
  }
}

}  // namespace

void remove_leftovers(AppServices& app, const std::filesystem::path& data_path) {
  const std::string data_name = data_path.filename().string();
  if (!data_name.empty()) {
    const auto folder = data_path.has_parent_path() ? data_path.parent_path() : std::filesystem::path(".");
    remove_matching(folder, [&](const std::string& name) {
      if (!name.starts_with(data_name)) return false;
      const std::string_view rest = std::string_view(name).substr(data_name.size());
      for (auto suffix : kDataFileTemporaries) {
        if (rest.starts_with(suffix)) return true;
      }
      return false;
    });
  }
  // Backups are written as "<final name>.tmp-<uuid>" and renamed when whole.
  auto folder = resolve_backup_folder(app, path_to_text(data_path));
  const auto backups = folder ? folder.value() : default_backup_folder(app, path_to_text(data_path));
  remove_matching(backups, [](const std::string& name) {
    return name.starts_with("tessel_") && (name.find(".tesselbackup.tmp-") != std::string::npos ||
                                           name.find(".tesseldamaged.tmp-") != std::string::npos);
  });

  // Every file that is replaced whole (config.json, settings.json, a lock's refresh, the
  // program by its update) is first written as ".tessel-<8 characters>.tmp" beside it.
  std::vector<std::filesystem::path> folders;
  folders.push_back(data_path.has_parent_path() ? data_path.parent_path() : std::filesystem::path("."));
  if (auto app_folder = app_data_folder(app)) folders.push_back(app_folder.value());
  if (app.settings != nullptr) folders.push_back(app.settings->file.parent_path());
  if (auto program = platform::running_program_path()) folders.push_back(program.value().parent_path());
  for (std::size_t i = 0; i < folders.size(); ++i) {
    bool seen = false;
    for (std::size_t j = 0; j < i; ++j) seen = seen || same_path(folders[i], folders[j]);
    if (!seen) remove_matching(folders[i], is_replacement_temporary);
  }
}

}  // namespace tessel
