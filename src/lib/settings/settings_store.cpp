#include "lib/settings/settings_store.hpp"

#include "base/json_document.hpp"
#include "platform/platform.hpp"

namespace tessel {
namespace {

// Far above any real settings object, logo included.
constexpr std::size_t kMaxSettingsBytes = std::size_t{64} << 20;

// Caller holds store.mutex. The file is read once; afterwards the in-memory entries are the
// truth, since every change the interface or the backup service makes goes through them.
Status<> load_locked(SettingsStore& store) {
  if (store.loaded) return success<std::string>();
  auto exists = platform::path_exists(store.file);
  if (!exists) return Status<>::failure(store.file.string() + ": " + exists.error().message);
  if (!exists.value()) {
    store.entries = nlohmann::json::object();
    store.loaded = true;
    return success<std::string>();
  }
  auto read = platform::read_whole_file(store.file, kMaxSettingsBytes);
  if (!read) return Status<>::failure(store.file.string() + ": " + read.error().message);
  std::string_view content = read.value();
  // Editors on other systems put a byte-order mark before the object; it carries nothing.
  if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
  nlohmann::json parsed;
  if (content.find_first_not_of(" \t\r\n") == std::string::npos) {
    parsed = nlohmann::json::object();
  } else {
    // A file we cannot read as an object is left untouched: saving over it would lose it.
    auto doc = parse_json_document(content);
    if (!doc) return Status<>::failure(store.file.string() + ": el contenido no es JSON valido");
    if (!doc->value.is_object()) return Status<>::failure(store.file.string() + ": el contenido no es un objeto JSON");
    parsed = std::move(doc->value);
  }
  store.entries = std::move(parsed);
  store.loaded = true;
  return success<std::string>();
}

// A reader never sees a half-written settings file.
Status<> write_replacing(const std::filesystem::path& target, const std::string& bytes) {
  if (!target.parent_path().empty()) {
    auto made = platform::create_folders(target.parent_path());
    if (!made) return Status<>::failure(target.parent_path().string() + ": " + made.error().message);
  }
  auto written = platform::write_file_replacing(target, bytes);
  if (!written) return Status<>::failure(target.string() + ": " + written.error().message);
  return success<std::string>();
}

// The keys of the settings object in the order the interface builds it and the file holds it.
constexpr const char* kSettingsKeyOrder[] = {
    "company_name", "company_logo", "company_cif",   "company_address",     "company_phone",       "holidayCountry",
    "themeMode",    "locale",       "backup_folder", "last_auto_backup_at", "onboarding_completed"};

// The file's text: the settings object's known keys in their order, then any key the
// program does not know, as it was; everything else as held.
std::string file_text(const nlohmann::json& entries) {
  using ordered = nlohmann::ordered_json;
  ordered out = ordered::object();
  for (const auto& [key, value] : entries.items()) {
    if (key != "settings" || !value.is_object()) {
      out[key] = ordered(value);
      continue;
    }
    ordered settings = ordered::object();
    for (const char* known : kSettingsKeyOrder) {
      if (auto it = value.find(known); it != value.end()) settings[known] = ordered(*it);
    }
    for (const auto& [name, field] : value.items()) {
      if (!settings.contains(name)) settings[name] = ordered(field);
    }
    out[key] = std::move(settings);
  }
  return out.dump(2, ' ', false, ordered::error_handler_t::replace) + "\n";
}

}  // namespace

Status<> settings_load(SettingsStore& store) {
  std::lock_guard lock(store.mutex);
  return load_locked(store);
}

std::optional<nlohmann::json> settings_get(SettingsStore& store, const std::string& key) {
  std::lock_guard lock(store.mutex);
  if (!load_locked(store)) return std::nullopt;
  auto it = store.entries.find(key);
  if (it == store.entries.end()) return std::nullopt;
  return *it;
}

void settings_set(SettingsStore& store, const std::string& key, nlohmann::json value) {
  std::lock_guard lock(store.mutex);
  // An unreadable file keeps the store unloaded; the change stays in memory and the
  // next save refuses to overwrite the file.
  (void)load_locked(store);
  store.entries[key] = std::move(value);
}

bool settings_delete(SettingsStore& store, const std::string& key) {
  std::lock_guard lock(store.mutex);
  (void)load_locked(store);
  return store.entries.erase(key) > 0;
}

Status<> settings_save(SettingsStore& store) {
  std::lock_guard lock(store.mutex);
  if (auto loaded = load_locked(store); !loaded) return loaded;
  return write_replacing(store.file, file_text(store.entries));
}

}  // namespace tessel
