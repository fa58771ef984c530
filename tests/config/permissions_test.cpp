/*
 * Checks the permission data that decides which shell commands a window may call. The built-in
 * manifests and the grant for the main window are combined once into a manifest map and a lookup
 * table, and most checks below read that shared result. They go from the manifests, through the
 * table of granted keys, to single requests judged by key, window label and origin. The last test
 * covers the helpers for keys and patterns, and a grant that cannot be built.
 */
#include <gtest/gtest.h>

#include <set>

#include "config/permissions.hpp"

namespace tessel {
namespace {

// Built on the first call and shared from then on; the const reference keeps one test from
// changing what another sees.
const InterfacePermissions& permissions() {
  static const InterfacePermissions built = [] {
    auto p = build_interface_permissions(builtin_manifests(), main_window_grant());
    EXPECT_TRUE(p.ok()) << (p.ok() ? "" : p.error());
    return std::move(p).value();
  }();
  return built;
}

TEST(Permissions, ManifestsHoldAnAllowAndADenyPerCommand) {
  const auto& manifests = permissions().manifest_map;
  std::vector<std::string> keys;
  for (const auto& [k, _] : manifests) keys.push_back(k);
  // The list is in sorted order and compared as a whole, so a manifest added, renamed or visited
  // in another order fails here.
  EXPECT_EQ(keys, (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu", "core:path",
                                            "core:resources", "core:tray", "core:webview", "core:window", "dialog",
                                            "log", "printing", "process", "store", "updater"}));
  size_t permission_count = 0;
  for (const auto& [key, manifest] : manifests) {
    // ASSERT, because the next line reads through the optional.
    ASSERT_TRUE(manifest.default_set.has_value()) << key;
    EXPECT_EQ(manifest.default_set->set_id, "default");
    EXPECT_TRUE(manifest.extra_sets.empty());
    permission_count += manifest.permission_map.size();
  }
  // "core" has no permissions of its own; its default set refers to the sets of other manifests,
  // such as core:path:default.
  EXPECT_TRUE(manifests.at("core").permission_map.empty());
  // The sum runs over all manifests, so one permission added anywhere changes it.
  EXPECT_EQ(permission_count, 372u);

  const auto& app = manifests.at("core:app").permission_map;
  EXPECT_EQ(app.at("allow-register-listener").allow_commands, std::vector<std::string>{"register_listener"});
  EXPECT_TRUE(app.at("allow-register-listener").deny_commands.empty());
  EXPECT_EQ(app.at("deny-bundle-type").deny_commands, std::vector<std::string>{"bundle_type"});
  EXPECT_TRUE(manifests.at("core:menu").permission_map.contains("allow-set-as-windows-menu-for-nsapp"));
  EXPECT_EQ(manifests.at("core").default_set->set_members.front(), "core:path:default");
}

// The table is smaller than the manifests: they define 372 permissions, while 116 command keys are
// granted here. The empty deny table and scope stores show that the grant works by allowing alone.
TEST(Permissions, TableHoldsTheGrantedKeysOnlyWithOneLocalMainEntryEach) {
  const PermissionTable& table = permissions().permission_table;
  EXPECT_EQ(table.allow_table.size(), 116u);
  EXPECT_TRUE(table.deny_table.empty());
  EXPECT_TRUE(table.scope_store.empty());
  EXPECT_TRUE(table.plugin_scopes.empty());
  EXPECT_FALSE(table.check_app_commands);

  std::map<std::string, int> per_group;
  for (const auto& [key, entries] : table.allow_table) {
    ASSERT_EQ(entries.size(), 1u) << key;
    EXPECT_EQ(entries[0].request_origin, RequestOrigin::Local);
    ASSERT_EQ(entries[0].window_patterns.size(), 1u);
    EXPECT_EQ(entries[0].window_patterns[0].glob, "main");
    // The entry is tied to the window label alone, with no webview pattern and no scope.
    EXPECT_TRUE(entries[0].webview_patterns.empty());
    EXPECT_FALSE(entries[0].scope_ref.has_value());
    ASSERT_TRUE(key.starts_with("plugin:")) << key;
    // "plugin:" is 7 characters long. In "plugin:window|close" the bar is at 13, so 13 - 7 = 6
    // characters give "window". The ASSERT above makes sure that the prefix is there.
    per_group[key.substr(7, key.find('|') - 7)]++;
  }
  // The counts add up to the 116 keys above. Groups carry the name without "core:", and "log" does
  // not appear because none of its commands is granted, although it has a manifest.
  EXPECT_EQ(per_group, (std::map<std::string, int>{{"app", 7},
                                                   {"dialog", 2},
                                                   {"event", 4},
                                                   {"image", 5},
                                                   {"menu", 22},
                                                   {"path", 8},
                                                   {"printing", 1},
                                                   {"process", 2},
                                                   {"resources", 1},
                                                   {"store", 14},
                                                   {"tray", 11},
                                                   {"updater", 4},
                                                   {"webview", 4},
                                                   {"window", 31}}));
}

TEST(Permissions, ChecksRequestsByKeyWindowAndOrigin) {
  const PermissionTable& table = permissions().permission_table;
  struct Case {
    std::string key;
    std::string window;
    RequestOrigin origin;
    bool allowed;
  };
  // The refused cases differ from allowed ones in one respect at a time where possible: "Window"
  // for "window" shows that keys are case-sensitive, "main2" that a label must match to its end,
  // and Remote that the right key and window are not enough.
  const Case cases[] = {
      {"plugin:window|minimize", "main", RequestOrigin::Local, true},
      {"plugin:window|destroy", "main", RequestOrigin::Local, true},
      {"plugin:window|toggle_maximize", "main", RequestOrigin::Local, true},
      {"plugin:window|internal_toggle_maximize", "main", RequestOrigin::Local, true},
      {"plugin:window|start_dragging", "main", RequestOrigin::Local, true},
      {"plugin:app|version", "main", RequestOrigin::Local, true},
      {"plugin:app|shell_version", "main", RequestOrigin::Local, true},
      {"plugin:store|load", "main", RequestOrigin::Local, true},
      {"plugin:dialog|open", "main", RequestOrigin::Local, true},
      {"plugin:updater|download_and_install", "main", RequestOrigin::Local, true},
      {"plugin:process|exit", "main", RequestOrigin::Local, true},
      {"plugin:printing|print_pdf", "main", RequestOrigin::Local, true},
      {"plugin:process|restart", "main", RequestOrigin::Local, true},
      // Defined by a manifest, listed in its default set, but not granted.
      {"plugin:dialog|message", "main", RequestOrigin::Local, false},
      {"plugin:dialog|confirm", "main", RequestOrigin::Local, false},
      {"plugin:dialog|ask", "main", RequestOrigin::Local, false},
      {"plugin:log|log", "main", RequestOrigin::Local, false},
      {"plugin:window|maximize", "main", RequestOrigin::Local, false},
      {"plugin:window|set_title", "main", RequestOrigin::Local, false},
      {"plugin:webview|print", "main", RequestOrigin::Local, false},
      {"plugin:app|app_hide", "main", RequestOrigin::Local, false},
      {"plugin:nothing|here", "main", RequestOrigin::Local, false},
      {"plugin:Window|minimize", "main", RequestOrigin::Local, false},
      // Granted keys, but for another window or for a page not served by the program.
      {"plugin:window|minimize", "other", RequestOrigin::Local, false},
      {"plugin:window|minimize", "main2", RequestOrigin::Local, false},
      {"plugin:window|minimize", "main", RequestOrigin::Remote, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " from " + c.window);
    auto result = check_shell_command(table, c.key, c.window, c.origin);
    EXPECT_EQ(result.ok(), c.allowed);
    if (!c.allowed) {
      // The text is the same for an unknown command, a missing grant, a wrong window and a remote
      // page, so it does not tell the caller which of them applied.
      EXPECT_EQ(result.error(), "Command " + c.key + " not allowed by ACL");
    }
  }
}

TEST(Permissions, KeysAndPatterns) {
  // The "core:" prefix is dropped from the key, while a plugin name without it is used as it
  // stands.
  EXPECT_EQ(command_key("core:window", "close"), "plugin:window|close");
  EXPECT_EQ(command_key("dialog", "open"), "plugin:dialog|open");
  EXPECT_EQ(command_not_found_text("Workspace_release_lock"), "Command Workspace_release_lock not found");

  auto star = compile_window_pattern("ma*");
  ASSERT_TRUE(star.ok());
  EXPECT_TRUE(window_pattern_matches(star.value(), "main"));
  // The pattern has to match from the first character of the label; finding "ma" further on is not
  // enough.
  EXPECT_FALSE(window_pattern_matches(star.value(), "xmain"));
  EXPECT_FALSE(compile_window_pattern("").ok());

  // A grant naming a permission no manifest has stops the build.
  WindowGrant broken = main_window_grant();
  // Only this local grant is changed, so the shared result from permissions() is not affected.
  broken.permissions.push_back("dialog:allow-nothing");
  auto built = build_interface_permissions(builtin_manifests(), broken);
  ASSERT_FALSE(built.ok());
  // The message must name the offending permission, so that a mistyped grant can be found.
  EXPECT_NE(built.error().find("dialog:allow-nothing"), std::string::npos);
}

}  // namespace
}  // namespace tessel
