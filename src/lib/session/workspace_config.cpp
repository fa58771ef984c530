/*
 * Finds, reads, converts and rewrites config.json, which stores the data file's path, and picks a
 * default data file for when none is configured. read_workspace_config tries the current form,
 * then the older one with three environments, and resets a file that is in neither. Conversions
 * and resets go through store_and_answer, so their value is answered only after it has been
 * written. Both the config path and the default path start from app_data_folder, which creates the
 * folder they need.
 */
#include "lib/session/workspace_config.hpp"

#include <optional>

#include "base/app_info.hpp"
#include "base/json_document.hpp"
#include "base/text.hpp"
#include "platform/io_error.hpp"
#include "platform/platform.hpp"

namespace tessel {

namespace {

// Far above any real configuration; a larger file is not one.
constexpr std::size_t kMaxConfigBytes = 1 << 20;

using nlohmann::json;

template <class T>
Expected<T, FileError> fail(FileError e) {
  return Expected<T, FileError>::failure(std::move(e));
}

template <class T>
Expected<T, FileError> fail_io(const platform::SysError& e) {
  return fail<T>(classify_io_error(e));
}

// A record of one required key: the object form or an array holding just its value.
// A repeated key, a wrong type or an array of another length is not this form.
const json* single_key_record(const JsonDocument& doc, const json& value, const std::string& pointer, const char* key) {
  // Other keys of the object are ignored. Repeats are looked up by full pointer, "/dbPath" at the
  // root, so the same key name repeated in another object does not count against this one.
  if (value.is_object()) {
    auto it = value.find(key);
    if (it == value.end() || doc.repeated_keys.count(pointer + "/" + key)) return nullptr;
    return &*it;
  }
  if (value.is_array() && value.size() == 1) return &value[0];
  return nullptr;
}

// A blank path is still a result here; nullopt means that the text is not in this form.
std::optional<std::string> current_form(const JsonDocument& doc) {
  const json* path = single_key_record(doc, doc.value, "", "dbPath");
  if (!path || !path->is_string()) return std::nullopt;
  return path->get<std::string>();
}

// The older form with three named environments; nullopt when the text is not in it.
// Answers the chosen path, or the empty text when no environment has one.
std::optional<std::string> legacy_form(const JsonDocument& doc) {
  // The order carries meaning: it gives the positions in the array form, the first name is the
  // choice when none is stored, and the search for a path that is not blank follows it.
  static const char* kNames[] = {"estudio", "casa", "custom"};
  const json& root = doc.value;
  const json* current = nullptr;
  const json* environments = nullptr;
  if (root.is_object()) {
    for (const char* key : {"currentEnvironment", "environments"}) {
      if (doc.repeated_keys.count(std::string("/") + key)) return std::nullopt;
    }
    if (auto it = root.find("currentEnvironment"); it != root.end()) current = &*it;
    auto env = root.find("environments");
    // Unlike currentEnvironment, this key is required; without it the object is not in the older
    // form.
    if (env == root.end()) return std::nullopt;
    environments = &*env;
  } else if (root.is_array() && root.size() == 2) {
    current = &root[0];
    environments = &root[1];
  } else {
    return std::nullopt;
  }

  // currentEnvironment: absent or null, a name, or {"name": null}.
  int chosen = 0;
  if (current && !current->is_null()) {
    std::optional<std::string> name;
    if (current->is_string()) {
      name = current->get<std::string>();
    } else if (current->is_object() && current->size() == 1 && current->begin().value().is_null()) {
      name = current->begin().key();
    }
    if (!name) return std::nullopt;
    // An unknown name refuses the whole form instead of falling back to the first environment:
    // "oficina" matches nothing, leaves -1 and gives nullopt.
    chosen = -1;
    for (int i = 0; i < 3; ++i) {
      if (*name == kNames[i]) chosen = i;
    }
    if (chosen < 0) return std::nullopt;
  }

  // Pointers follow the form actually read, because repeated keys are recorded under them: "casa"
  // is at "/environments/casa" in an object root and at "/1/casa" in an array root.
  std::string env_pointer = root.is_object() ? "/environments" : "/1";
  std::string paths[3];
  for (int i = 0; i < 3; ++i) {
    const json* entry = nullptr;
    if (environments->is_object()) {
      entry = single_key_record(doc, *environments, env_pointer, kNames[i]);
    } else if (environments->is_array() && environments->size() == 3) {
      entry = &(*environments)[static_cast<std::size_t>(i)];
    }
    if (!entry) return std::nullopt;
    std::string entry_pointer = env_pointer + "/" + (environments->is_object() ? kNames[i] : std::to_string(i));
    const json* path = single_key_record(doc, *entry, entry_pointer, "dbPath");
    // All three entries must be well formed, even those not chosen; one bad entry makes the file
    // count as not being in this form.
    if (!path || !path->is_string()) return std::nullopt;
    paths[i] = path->get<std::string>();
  }

  // The chosen path wins unless it is blank, then the first one that is not. With "custom" chosen
  // but blank, "estudio" blank and "casa" set to "/d/a.tessel", the answer is "/d/a.tessel".
  if (!is_blank(paths[chosen])) return paths[chosen];
  for (const auto& p : paths) {
    if (!is_blank(p)) return p;
  }
  return std::string();
}

Expected<std::string, FileError> store_and_answer(const std::filesystem::path& config_path, const std::string& value) {
  auto written = write_workspace_config(config_path, value);
  if (!written) return fail<std::string>(written.error());
  return value;
}

}  // namespace

Expected<std::filesystem::path, FileError> app_data_folder(const AppServices& app) {
  std::filesystem::path folder = app.app_data_dir;
  if (folder.empty()) {
    auto base = platform::user_data_base();
    if (!base) return fail<std::filesystem::path>(FileError::io(base.error().message));
    folder = base.value() / std::string(kAppIdentifier);
  }
  // Runs on each call, also for a folder set by the shell, so callers can write into the result
  // without creating it.
  if (auto made = platform::create_folders(folder); !made) return fail_io<std::filesystem::path>(made.error());
  return folder;
}

Expected<std::filesystem::path, FileError> workspace_config_path(const AppServices& app) {
  auto folder = app_data_folder(app);
  if (!folder) return fail<std::filesystem::path>(folder.error());
  return folder.value() / "config.json";
}

// Holds dbPath alone, so a rewrite drops whatever other keys the file had.
std::string workspace_config_to_json(const std::string& db_path) {
  return "{\n  \"dbPath\": " + json_string(db_path) + "\n}";
}

Expected<std::string, FileError> read_workspace_config(const AppServices& app) {
  auto config_path = workspace_config_path(app);
  if (!config_path) return fail<std::string>(config_path.error());
  const auto& p = config_path.value();

  auto exists = platform::path_exists(p);
  // A failed check is not taken as absence, which would replace a configuration that merely could
  // not be looked at.
  if (!exists) return fail_io<std::string>(exists.error());
  if (!exists.value()) return store_and_answer(p, "");

  auto text = platform::read_whole_file(p);
  if (!text) return fail_io<std::string>(text.error());
  if (!is_valid_utf8(text.value())) {
    // Returns before any write, so a file that is not UTF-8 stays as it is, unlike one that is
    // text but in neither form.
    return fail<std::string>(FileError::io("config.json no es texto UTF-8 valido"));
  }

  // Editors on other systems write a byte-order mark before the object; it carries nothing.
  std::string_view body = text.value();
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  auto doc = parse_json_document(body, JsonLimits{kMaxConfigBytes});
  bool understood = false;
  if (doc) {
    auto stored = current_form(*doc);
    // A blank path does not end the search, since the same object may also hold the older keys.
    // With no such keys it counts as understood and is rewritten as empty, with no copy kept
    // aside.
    if (stored && !is_blank(*stored)) return *stored;
    if (auto legacy = legacy_form(*doc)) return store_and_answer(p, *legacy);
    understood = stored.has_value();
  }
  // A file in neither form is reset, but what the user had there is kept beside it first:
  // it may name a data file that is not the default one.
  if (!understood && !is_blank(body)) {
    // The time has a resolution of one second; the eight UUID characters keep apart two copies
    // made within the same second.
    const std::filesystem::path kept(p.native() + ".bad-" +
                                     platform::format_local_time(platform::now(), "%Y%m%d_%H%M%S") + "-" +
                                     platform::random_uuid_v4().substr(0, 8));
    if (!platform::create_new_file(kept, text.value())) (void)platform::remove_file(kept);
  }
  return store_and_answer(p, "");
}

Status<FileError> write_workspace_config(const std::filesystem::path& config_path, const std::string& db_path) {
  auto failure = [](const platform::SysError& e) { return Status<FileError>::failure(classify_io_error(e)); };
  if (config_path.has_parent_path()) {
    if (auto made = platform::create_folders(config_path.parent_path()); !made) return failure(made.error());
  }
  auto written = platform::write_file_replacing(config_path, workspace_config_to_json(db_path));
  if (!written) return failure(written.error());
  return success<FileError>();
}

Expected<std::string, FileError> default_workspace_path(const AppServices& app) {
  auto folder = app_data_folder(app);
  if (!folder) return fail<std::string>(folder.error());
  const auto main_file = folder.value() / kDefaultDataFileName;
  // Earlier names are tried in this order, and the first that exists is taken only while the main
  // file is absent. With just "rktaskloom.zqtl" there, that path is answered; once
  // "mi-taller.tessel" exists, it wins over all three.
  for (const char* legacy_name : {"tessel.tessel", "rktaskloom.zqtl", "zq_taskloom.zqtl"}) {
    const auto candidate = folder.value() / legacy_name;
    auto exists = platform::path_exists(candidate);
    // An error stops the search, because going on could answer the main file's path while an older
    // data file is there.
    if (!exists) return fail_io<std::string>(exists.error());
    if (!exists.value()) continue;
    auto main_exists = platform::path_exists(main_file);
    if (!main_exists) return fail_io<std::string>(main_exists.error());
    if (!main_exists.value()) return utf8_or_replacement(candidate.native());
  }
  return utf8_or_replacement(main_file.native());
}

}  // namespace tessel
