#include "lib/backup/leftovers.hpp"

#include <chrono>
#include <string>
#include <string_view>

#include "base/path_names.hpp"
#include "lib/backup/backup.hpp"
#include "platform/platform.hpp"

namespace tessel {
namespace {

// Far longer than any restore, backup or start takes.
constexpr auto kLeftoverAge = std::chrono::minutes(2);

// What the program puts beside a data file "<name>" for a moment: "<name><suffix><uuid>",
// possibly followed by SQLite's own companions.
constexpr std::string_view kDataFileTemporaries[] = {".restore-", ".tmp-copy-", ".bak-",       ".new-",
                                                     ".import-",  ".lock.tmp-", ".lock.stale-"};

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
    return name.starts_with("tessel_") && name.find(".tesselbackup.tmp-") != std::string::npos;
  });
}

}  // namespace tessel
