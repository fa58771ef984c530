/*
 * Serves the page's settings stores through numeric handles. load and get_store turn a file name
 * into a handle, and the other commands take that number as `rid` and act on the store behind it.
 * shell.stores owns the stores by name; shell.store_handles only holds plain pointers to them, so
 * a store has to stay in the first map while a handle refers to it.
 */
#include "desktop/commands/store_commands.hpp"

#include <memory>
#include <mutex>

namespace tessel {
namespace {

using nlohmann::json;

// A store file is a bare name inside the application data folder; a page cannot point the
// store at any other file.
bool valid_store_name(const std::string& name) {
  // "." and ".." would name the folder itself or its parent. A NUL is refused because C file calls
  // would end the name there.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

void store_command(Shell& shell, const std::string& key, const json& args, AnswerFn& answer) {
  const std::string cmd = command_of(key);
  if (cmd == "load" || cmd == "get_store") {
    auto path = string_arg(cmd, args, "path");
    if (!path) return answer(answer_error(path.error()));
    const std::string& name = path.value();
    if (!valid_store_name(name))
      return answer(answer_error("store: not a file name in the application folder: " + name));
    // Stores are found by name, so loading "a.json" twice gives two handles to one store with the
    // same entries.
    auto it = shell.stores.find(name);
    if (it == shell.stores.end()) {
      // get_store never creates a store: null tells the page it has not been opened yet.
      if (cmd == "get_store") return answer(answer_value(nullptr));
      auto store = std::make_unique<SettingsStore>();
      store->file = shell.services.app_data_dir / name;
      it = shell.stores.emplace(name, std::move(store)).first;
    }
    if (cmd == "load") {
      if (auto loaded = settings_load(*it->second); !loaded) return answer(answer_error(loaded.error()));
    }
    // Update handles draw on the same counter, so one number cannot mean both a store and an
    // update.
    long long handle = shell.next_handle++;
    shell.store_handles[handle] = it->second.get();
    return answer(answer_value(handle));
  }

  auto rid = integer_arg(cmd, args, "rid");
  if (!rid) return answer(answer_error(rid.error()));
  auto found = shell.store_handles.find(rid.value());
  if (found == shell.store_handles.end()) return answer(answer_error("store: unknown resource id"));
  SettingsStore& store = *found->second;

  if (cmd == "get" || cmd == "has" || cmd == "set" || cmd == "delete") {
    auto item = string_arg(cmd, args, "key");
    if (!item) return answer(answer_error(item.error()));
    if (cmd == "get") {
      auto value = settings_get(store, item.value());
      // `exists` tells a key stored with the value null from a key that is missing; `value` is
      // null for both.
      return answer(answer_value(json{{"exists", value.has_value()}, {"value", value ? *value : json(nullptr)}}));
    }
    if (cmd == "has") return answer(answer_value(settings_get(store, item.value()).has_value()));
    if (cmd == "delete") return answer(answer_value(settings_delete(store, item.value())));
    auto value = value_ref_arg(cmd, args, "value");
    if (!value) return answer(answer_error(value.error()));
    settings_set(store, item.value(), *value.value());
    return answer(answer_value(nullptr));
  }
  if (cmd == "save") {
    if (auto saved = settings_save(store); !saved) return answer(answer_error(saved.error()));
    return answer(answer_value(nullptr));
  }
  if (cmd == "reload") {
    {
      // The flag is cleared under the lock, and the block ends so the lock is free again before
      // settings_load is called on the same store.
      std::lock_guard lock(store.mutex);
      store.loaded = false;
    }
    if (auto loaded = settings_load(store); !loaded) return answer(answer_error(loaded.error()));
    return answer(answer_value(nullptr));
  }
  if (cmd == "clear" || cmd == "reset") {
    (void)settings_load(store);
    std::lock_guard lock(store.mutex);
    // Both commands empty the entries in memory; nothing in this branch saves the file.
    store.entries = json::object();
    return answer(answer_value(nullptr));
  }
  if (cmd == "keys" || cmd == "values" || cmd == "entries" || cmd == "length") {
    (void)settings_load(store);
    std::lock_guard lock(store.mutex);
    json out = json::array();
    // With the entries {"a": 1}, keys answers ["a"], values [1], entries [["a", 1]] and length 1.
    for (const auto& [k, v] : store.entries.items()) {
      if (cmd == "keys")
        out.push_back(k);
      else if (cmd == "values")
        out.push_back(v);
      else
        out.push_back(json::array({k, v}));
    }
    return answer(answer_value(cmd == "length" ? json(store.entries.size()) : out));
  }
  answer(not_supported(key));
}

}  // namespace tessel
