#pragma once

// The record the shell is started with: identity, the one window, the updater's settings,
// package information, the default window icon, the page resources and the permissions.
// Built once at start-up from data carried in the program; nothing in it is read from disk.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "config/page_resources.hpp"
#include "config/permissions.hpp"

namespace tessel {

struct WindowConfig {
  std::string label = "main";
  std::string url = "index.html";
  bool create = true;
  std::string title;
  int width = 1200, height = 800;
  int min_width = 800, min_height = 560;
  bool maximized = true;
  bool decorations = false;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool focus = true, visible = true, shadow = true, drag_drop_enabled = true;
  bool fullscreen = false, always_on_top = false, skip_taskbar = false, incognito = false;
  bool zoom_hotkeys_enabled = false;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;  // the release manifest's HTTPS address, set when packaging
  std::string pubkey;                  // Base64 public key for release signatures, set when packaging
  std::string windows_install_mode = "passive";
};

struct SemanticVersion {
  unsigned major = 0, minor = 0, patch = 0;
};
Expected<SemanticVersion> parse_semantic_version(std::string_view text);

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string version_text;
  std::string description;
  std::string short_name;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  UpdaterConfig updater;
};

inline constexpr int kIconSize = 32;
struct WindowIcon {
  int width = kIconSize, height = kIconSize;
  std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom, 4 bytes a pixel
};
WindowIcon default_window_icon();

struct AppContext {
  AppConfig config;
  PackageInfo package;
  WindowIcon default_icon;
  PageResources resources;
  InterfacePermissions permissions;
};

// Fails only if the built-in data is broken (a version that does not parse, a window
// pattern that does not compile); the caller then ends start-up.
Expected<AppContext> app_context(PageResources resources);

const WindowConfig& main_window(const AppConfig& config);

}  // namespace tessel
