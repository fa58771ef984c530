#pragma once

// What the interface window may ask of the shell's own command groups and plugins.
// The program's own commands (workspace_*, backup_*, pdf_*, read_image_bytes) never pass
// through this table; only names of the form "plugin:<group>|<command>" do.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace tessel {

struct Permission {
  std::string permission_id;
  std::vector<std::string> allow_commands;
  std::vector<std::string> deny_commands;
};

struct PermissionSet {
  std::string set_id;
  std::string summary_text;
  std::vector<std::string> set_members;  // "id" of this manifest or "<manifest key>:<id>"
};

struct PermissionManifest {
  std::optional<PermissionSet> default_set;
  std::map<std::string, Permission> permission_map;
  std::map<std::string, PermissionSet> extra_sets;
};

enum class RequestOrigin { Local, Remote };

// A window-label pattern; '*' matches any run of characters, '?' one character.
struct WindowPattern {
  std::string glob;
};
Expected<WindowPattern> compile_window_pattern(std::string_view glob);
bool window_pattern_matches(const WindowPattern& pattern, std::string_view label);

struct GrantedCommand {
  RequestOrigin request_origin = RequestOrigin::Local;
  std::vector<WindowPattern> window_patterns;
  std::vector<WindowPattern> webview_patterns;
  std::optional<std::string> scope_ref;
};

struct PermissionTable {
  std::map<std::string, std::vector<GrantedCommand>> allow_table;
  std::map<std::string, std::vector<GrantedCommand>> deny_table;
  std::map<std::string, std::string> scope_store;
  std::map<std::string, std::string> plugin_scopes;
  bool check_app_commands = false;
};

struct InterfacePermissions {
  std::map<std::string, PermissionManifest> manifest_map;
  PermissionTable permission_table;
};

// The one grant made to the interface: which permissions and sets, for which windows.
struct WindowGrant {
  std::vector<std::string> window_patterns;
  RequestOrigin origin = RequestOrigin::Local;
  std::vector<std::string> permissions;
};

// The shell's built-in groups and plugins, with their allow/deny permissions and default sets.
std::map<std::string, PermissionManifest> builtin_manifests();
WindowGrant main_window_grant();

// "plugin:" + group + "|" + command, the group being the manifest key without "core:".
std::string command_key(std::string_view manifest_key, std::string_view command);

// Expands the grant over the manifests into the lookup table the shell consults.
Expected<InterfacePermissions> build_interface_permissions(std::map<std::string, PermissionManifest> manifests,
                                                           const WindowGrant& grant);

// The shell-version command of the app group.
inline constexpr std::string_view kShellVersionCommand = "shell_version";

// Whether a shell command may run for a request from window `window_label`, served from the
// program's own assets when `origin` is Local. The error is the refusal text.
Status<> check_shell_command(const PermissionTable& table, std::string_view key, std::string_view window_label,
                             RequestOrigin origin);

std::string command_not_allowed_text(std::string_view key);
std::string command_not_found_text(std::string_view name);

}  // namespace tessel
