/*
 * Decides which shell commands a window may call. A static list of command groups becomes
 * manifests of allow and deny permissions plus default sets; the window's grant is then expanded
 * through those sets into two tables keyed by command text. This happens ahead of any check, and
 * an unknown name or an empty window pattern fails the whole build. A later check reads only the
 * finished tables: a matching deny entry wins, and a command without a matching allow entry is
 * refused.
 */
#include "config/permissions.hpp"

#include <algorithm>
#include <set>
#include <utility>

namespace tessel {
namespace {

struct GroupData {
  std::string_view key;
  std::vector<std::string_view> commands;
  // Each name here must also be in `commands`. Otherwise the default set points to a permission
  // that does not exist, and expanding that set fails with "unknown permission".
  std::vector<std::string_view> default_allows;  // commands whose allow permission the default set lists
};

// Permission ids use hyphens while commands keep underscores: "set_icon" is allowed by
// "allow-set-icon".
std::string hyphenated(std::string_view command) {
  std::string id(command);
  std::replace(id.begin(), id.end(), '_', '-');
  return id;
}

// The groups of the shell and its plugins. Every command gets exactly an allow and a deny
// permission; a default set lists allow permissions of its own group in the order given.
std::vector<GroupData> group_data() {
  // The views in this list point at string literals and a constant, so they stay valid after the
  // list itself is gone.
  return {
      {"core:app",
       {"app_hide", "app_show", "bundle_type", "default_window_icon", "fetch_data_store_identifiers", "identifier",
        "name", "register_listener", "remove_data_store", "remove_listener", "set_app_theme", "set_dock_visibility",
        kShellVersionCommand, "version"},
       {"version", "name", kShellVersionCommand, "identifier", "bundle_type", "register_listener", "remove_listener"}},
      {"core:event", {"emit", "emit_to", "listen", "unlisten"}, {"listen", "unlisten", "emit", "emit_to"}},
      {"core:image",
       {"from_bytes", "from_path", "new", "rgba", "size"},
       {"new", "from_bytes", "from_path", "rgba", "size"}},
      {"core:menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"},
       {"new",
        "append",
        "prepend",
        "insert",
        "remove",
        "remove_at",
        "items",
        "get",
        "popup",
        "create_default",
        "set_as_app_menu",
        "set_as_window_menu",
        "text",
        "set_text",
        "is_enabled",
        "set_enabled",
        "set_accelerator",
        "set_as_windows_menu_for_nsapp",
        "set_as_help_menu_for_nsapp",
        "is_checked",
        "set_checked",
        "set_icon"}},
      {"core:path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"},
       {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"}},
      {"core:resources", {"close"}, {"close"}},
      {"core:tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
        "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"},
       {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title", "set_visible",
        "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click"}},
      {"core:webview",
       {"clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
        "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize", "set_webview_background_color",
        "set_webview_focus", "set_webview_position", "set_webview_size", "set_webview_zoom", "webview_close",
        "webview_hide", "webview_position", "webview_show", "webview_size"},
       {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}},
      {"core:window",
       {"available_monitors",
        "center",
        "close",
        "create",
        "current_monitor",
        "cursor_position",
        "destroy",
        "get_all_windows",
        "hide",
        "inner_position",
        "inner_size",
        "internal_toggle_maximize",
        "is_always_on_top",
        "is_closable",
        "is_decorated",
        "is_enabled",
        "is_focused",
        "is_fullscreen",
        "is_maximizable",
        "is_maximized",
        "is_minimizable",
        "is_minimized",
        "is_resizable",
        "is_visible",
        "maximize",
        "minimize",
        "monitor_from_point",
        "outer_position",
        "outer_size",
        "primary_monitor",
        "request_user_attention",
        "scale_factor",
        "set_always_on_bottom",
        "set_always_on_top",
        "set_background_color",
        "set_badge_count",
        "set_badge_label",
        "set_closable",
        "set_content_protected",
        "set_cursor_grab",
        "set_cursor_icon",
        "set_cursor_position",
        "set_cursor_visible",
        "set_decorations",
        "set_effects",
        "set_enabled",
        "set_focus",
        "set_focusable",
        "set_fullscreen",
        "set_icon",
        "set_ignore_cursor_events",
        "set_max_size",
        "set_maximizable",
        "set_min_size",
        "set_minimizable",
        "set_overlay_icon",
        "set_position",
        "set_progress_bar",
        "set_resizable",
        "set_shadow",
        "set_simple_fullscreen",
        "set_size",
        "set_size_constraints",
        "set_skip_taskbar",
        "set_theme",
        "set_title",
        "set_title_bar_style",
        "set_visible_on_all_workspaces",
        "show",
        "start_dragging",
        "start_resize_dragging",
        "theme",
        "title",
        "toggle_maximize",
        "unmaximize",
        "unminimize"},
       {"get_all_windows",    "scale_factor",
        "inner_position",     "outer_position",
        "inner_size",         "outer_size",
        "is_fullscreen",      "is_minimized",
        "is_maximized",       "is_focused",
        "is_decorated",       "is_resizable",
        "is_maximizable",     "is_minimizable",
        "is_closable",        "is_visible",
        "is_enabled",         "title",
        "current_monitor",    "primary_monitor",
        "monitor_from_point", "available_monitors",
        "cursor_position",    "theme",
        "is_always_on_top",   "internal_toggle_maximize"}},
      {"dialog", {"ask", "confirm", "message", "open", "save"}, {"ask", "confirm", "message", "save", "open"}},
      {"log", {"log"}, {"log"}},
      {"printing", {"print_pdf"}, {"print_pdf"}},
      {"process", {"exit", "restart"}, {"exit", "restart"}},
      {"store",
       {"clear", "delete", "entries", "get", "get_store", "has", "keys", "length", "load", "reload", "reset", "save",
        "set", "values"},
       {"load", "get_store", "set", "get", "has", "delete", "clear", "reset", "keys", "values", "entries", "length",
        "reload", "save"}},
      {"updater",
       {"check", "download", "download_and_install", "install"},
       {"check", "download", "install", "download_and_install"}},
  };
}

// Walks both texts once and, on a mismatch, goes back to the latest '*' only, so no recursion is
// needed. With "ma*n" and "main", "ma" matches, the star is noted at 'i', 'n' fails against 'i',
// the star takes in 'i', and 'n' then matches. Text and pattern must both be used up, so "main"
// does not match "main2".
bool glob_match(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for nothing; `mark` is where the text it covers ends.
      star = p++;
      mark = t;
    } else if (star != std::string_view::npos) {
      // Lets the star cover one more character and retries the pattern just after it. `mark` only
      // grows, so the loop ends.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

struct Reference {
  std::string manifest;
  std::string id;
};

// "id" stays in `current`; "a:b:id" names manifest "a:b".
Reference split_reference(std::string_view ref, std::string_view current) {
  // The last colon splits, since manifest keys contain colons themselves:
  // "core:window:allow-close" gives "core:window" and "allow-close".
  auto colon = ref.rfind(':');
  if (colon == std::string_view::npos) return {std::string(current), std::string(ref)};
  return {std::string(ref.substr(0, colon)), std::string(ref.substr(colon + 1))};
}

// Follows references depth first, through sets down to single permissions, and collects these in
// the order they are first met. After a failure `error` holds the reason and `reached` may be half
// filled, so the caller must drop the result.
struct Expander {
  // Held by reference, and `reached` and `owners` point into it: the map must stay in place and
  // keep its entries while the expander is in use.
  const std::map<std::string, PermissionManifest>& manifests;
  std::vector<const Permission*> reached;
  std::set<std::string> visited;
  std::string error;

  bool expand(const Reference& ref) {
    std::string full = ref.manifest + ":" + ref.id;
    // Marked before its members are followed, so sets that name each other cannot recurse forever.
    // A permission reached through two sets is collected once.
    if (!visited.insert(full).second) return true;
    auto m = manifests.find(ref.manifest);
    if (m == manifests.end()) return fail("unknown permission manifest " + ref.manifest);
    const PermissionManifest& manifest = m->second;
    const PermissionSet* set = nullptr;
    // Sets are looked up before permissions, and the default set before the extra ones, so a set
    // hides a permission with the same id.
    if (manifest.default_set && ref.id == manifest.default_set->set_id) set = &*manifest.default_set;
    if (auto e = manifest.extra_sets.find(ref.id); !set && e != manifest.extra_sets.end()) set = &e->second;
    if (set) {
      // The set's own manifest is passed on, so a member without a prefix, such as "allow-close",
      // is looked up beside the set that lists it.
      for (const auto& member : set->set_members)
        if (!expand(split_reference(member, ref.manifest))) return false;
      return true;
    }
    auto p = manifest.permission_map.find(ref.id);
    if (p == manifest.permission_map.end()) return fail("unknown permission " + full);
    reached.push_back(&p->second);
    // Remember which manifest the permission belongs to through its address in the map.
    owners.emplace(&p->second, ref.manifest);
    return true;
  }
  bool fail(std::string text) {
    error = std::move(text);
    return false;
  }
  // Needed because a Permission does not record its manifest, yet the command key is built from
  // it. Builders fill this struct by position, and this is the fifth field.
  std::map<const Permission*, std::string> owners;
};

}  // namespace

Expected<WindowPattern> compile_window_pattern(std::string_view glob) {
  // An empty pattern could match nothing but an empty label, so it is turned down as an error.
  if (glob.empty()) return Expected<WindowPattern>::failure("empty window pattern");
  return WindowPattern{std::string(glob)};
}

bool window_pattern_matches(const WindowPattern& pattern, std::string_view label) {
  return glob_match(pattern.glob, label);
}

// "core:window" with "start_dragging" gives "plugin:window|start_dragging", and "store" with "get"
// gives "plugin:store|get". The table build uses this form, so a key passed to
// check_shell_command() must have it too.
std::string command_key(std::string_view manifest_key, std::string_view command) {
  std::string_view group = manifest_key;
  if (group.starts_with("core:")) group.remove_prefix(5);
  return "plugin:" + std::string(group) + "|" + std::string(command);
}

std::map<std::string, PermissionManifest> builtin_manifests() {
  std::map<std::string, PermissionManifest> manifests;
  PermissionManifest core;
  // This manifest has no permissions of its own. Its default set only points at other manifests,
  // as in "core:path:default", so one "core:default" in a grant brings in the defaults of all the
  // groups named below.
  core.default_set = PermissionSet{"default", "", {}};
  for (std::string_view group : {"core:path", "core:event", "core:window", "core:webview", "core:app", "core:image",
                                 "core:resources", "core:menu", "core:tray"})
    core.default_set->set_members.push_back(std::string(group) + ":default");
  manifests.emplace("core", std::move(core));

  for (const GroupData& group : group_data()) {
    PermissionManifest manifest;
    for (std::string_view command : group.commands) {
      // The deny permissions are in no default set; they take effect only when a grant or another
      // set names them.
      std::string allow = "allow-" + hyphenated(command), deny = "deny-" + hyphenated(command);
      manifest.permission_map.emplace(allow, Permission{allow, {std::string(command)}, {}});
      manifest.permission_map.emplace(deny, Permission{deny, {}, {std::string(command)}});
    }
    PermissionSet set{"default", "", {}};
    for (std::string_view command : group.default_allows) set.set_members.push_back("allow-" + hyphenated(command));
    manifest.default_set = std::move(set);
    manifests.emplace(std::string(group.key), std::move(manifest));
  }
  return manifests;
}

// "main" has to equal the label of the window being checked, or every command is refused. The
// default set of core:window lists no close, destroy, minimize, start_dragging or toggle_maximize,
// so those are named one by one. For dialogs only open and save are granted, as "dialog:default"
// would add ask, confirm and message. No entry covers the log group, so its command stays refused.
WindowGrant main_window_grant() {
  return {{"main"},
          RequestOrigin::Local,
          {"core:default", "core:window:allow-close", "core:window:allow-destroy", "core:window:allow-minimize",
           "core:window:allow-start-dragging", "core:window:allow-toggle-maximize", "dialog:allow-open",
           "dialog:allow-save", "printing:default", "process:default", "store:default", "updater:default"}};
}

Expected<InterfacePermissions> build_interface_permissions(std::map<std::string, PermissionManifest> manifests,
                                                           const WindowGrant& grant) {
  using Result = Expected<InterfacePermissions>;
  InterfacePermissions out;
  // The manifests must reach their final place before the expander is made, because it keeps
  // pointers into this map. Moving them afterwards from here would leave it reading an emptied
  // map.
  out.manifest_map = std::move(manifests);
  Expander expander{out.manifest_map, {}, {}, {}, {}};
  // Grant entries have no surrounding manifest, hence the empty one: an entry without a prefix
  // fails as an unknown manifest.
  for (const auto& ref : grant.permissions)
    if (!expander.expand(split_reference(ref, ""))) return Result::failure(expander.error);

  for (const Permission* permission : expander.reached) {
    const std::string& manifest = expander.owners.at(permission);
    // Writes one command into the given table with the grant's origin and patterns. A grant with
    // no window patterns gives entries that match no window, so its allowed commands would still
    // be refused.
    auto add = [&](std::map<std::string, std::vector<GrantedCommand>>& table, const std::string& command) -> bool {
      GrantedCommand entry;
      entry.request_origin = grant.origin;
      // Each entry compiles its own patterns, so a bad pattern stops start-up right here.
      for (const auto& glob : grant.window_patterns) {
        auto compiled = compile_window_pattern(glob);
        if (!compiled) return expander.fail(compiled.error());
        entry.window_patterns.push_back(std::move(compiled).value());
      }
      // Entries are appended, so several permissions may cover the same command, and one matching
      // entry is enough.
      table[command_key(manifest, command)].push_back(std::move(entry));
      return true;
    };
    for (const auto& command : permission->allow_commands)
      if (!add(out.permission_table.allow_table, command)) return Result::failure(expander.error);
    for (const auto& command : permission->deny_commands)
      if (!add(out.permission_table.deny_table, command)) return Result::failure(expander.error);
  }
  return out;
}

std::string command_not_allowed_text(std::string_view key) {
  return "Command " + std::string(key) + " not allowed by ACL";
}

std::string command_not_found_text(std::string_view name) { return "Command " + std::string(name) + " not found"; }

// Refuses by default: a key in neither table gets the same text as a denied one. For
// "plugin:window|close" from "main" with a Local origin, the built-in grant has no deny entry and
// one matching allow entry, so the call passes; the same key with a Remote origin is refused.
Status<> check_shell_command(const PermissionTable& table, std::string_view key, std::string_view window_label,
                             RequestOrigin origin) {
  auto matches = [&](const std::vector<GrantedCommand>& entries) {
    return std::any_of(entries.begin(), entries.end(), [&](const GrantedCommand& e) {
      // Origin and label must match within the same entry; a label from one entry and an origin
      // from another do not add up to a match.
      if (e.request_origin != origin) return false;
      return std::any_of(e.window_patterns.begin(), e.window_patterns.end(),
                         [&](const WindowPattern& p) { return window_pattern_matches(p, window_label); });
    });
  };
  // The maps are keyed by std::string with the default ordering, so find() needs a real string
  // rather than a view.
  const std::string k(key);
  // Deny is tested first, so it overrides any allow entry for the same window and origin. A deny
  // entry for other windows does not stop the search here.
  if (auto d = table.deny_table.find(k); d != table.deny_table.end() && matches(d->second))
    return Status<>::failure(command_not_allowed_text(key));
  auto a = table.allow_table.find(k);
  if (a == table.allow_table.end() || !matches(a->second)) return Status<>::failure(command_not_allowed_text(key));
  return success<std::string>();
}

}  // namespace tessel
