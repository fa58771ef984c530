/*
 * Assembles the record the shell starts from: constants and macros compiled into the program go
 * in, and a filled context or an error text comes out. One pass parses the version, draws the icon
 * in memory and expands the built-in window grant into permission tables. The version and
 * permission steps can fail, and either failure ends the build, so a caller gets a whole context
 * or none.
 */
#include "config/app_config.hpp"

#include <charconv>

#include "base/app_info.hpp"

#ifndef TESSEL_UPDATE_ENDPOINT
#define TESSEL_UPDATE_ENDPOINT ""
#endif
#ifndef TESSEL_UPDATE_PUBKEY
#define TESSEL_UPDATE_PUBKEY ""
#endif

namespace tessel {

// Eats `rest` from the left, number by number, and wants nothing after the third. "1.20.3" gives
// 1, 20 and 3, while "1.2", "1.2.3-beta" and " 1.2.3" fail.
Expected<SemanticVersion> parse_semantic_version(std::string_view text) {
  using Result = Expected<SemanticVersion>;
  unsigned parts[3] = {0, 0, 0};
  std::string_view rest = text;
  for (int i = 0; i < 3; ++i) {
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), parts[i]);
    // A sign, a blank or a number too big for unsigned ends here, since from_chars reports each
    // through `ec`.
    if (ec != std::errc() || end == rest.data()) return Result::failure("invalid version: " + std::string(text));
    // Leading zeros are not allowed in a semantic version's numbers.
    if (end - rest.data() > 1 && rest.front() == '0') return Result::failure("invalid version: " + std::string(text));
    rest.remove_prefix(end - rest.data());
    if (i < 2) {
      if (rest.empty() || rest.front() != '.') return Result::failure("invalid version: " + std::string(text));
      rest.remove_prefix(1);
    }
  }
  if (!rest.empty()) return Result::failure("invalid version: " + std::string(text));
  return SemanticVersion{parts[0], parts[1], parts[2]};
}

// The program's mark at 32 pixels: a rounded tile in four quarters, the lower right one lit.
WindowIcon default_window_icon() {
  WindowIcon icon;
  icon.rgba.resize(kIconSize * kIconSize * 4);
  const int radius = 6;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      auto* px = &icon.rgba[(y * kIconSize + x) * 4];
      // cx and cy count pixels past the start of the corner curve and are 0 elsewhere. At (0, 0)
      // both are 6 and 72 > 36 leaves the pixel clear; at (2, 2) 16 + 16 = 32 keeps it.
      int cx = x < radius ? radius - x : x > kIconSize - 1 - radius ? x - (kIconSize - 1 - radius) : 0;
      int cy = y < radius ? radius - y : y > kIconSize - 1 - radius ? y - (kIconSize - 1 - radius) : 0;
      bool inside = cx * cx + cy * cy <= radius * radius;
      bool gap = x == 15 || x == 16 || y == 15 || y == 16;
      if (!inside || gap) {
        px[0] = px[1] = px[2] = px[3] = 0;
        continue;
      }
      bool lit = x > 16 && y > 16;
      px[0] = lit ? 0xF5 : 0x1F;
      px[1] = lit ? 0x9E : 0x29;
      px[2] = lit ? 0x0B : 0x37;
      px[3] = 0xFF;
    }
  }
  return icon;
}

// The window list must not be empty, because front() has no defined result then; app_context()
// puts one window in.
const WindowConfig& main_window(const AppConfig& config) { return config.windows.front(); }

Expected<AppContext> app_context(PageResources resources) {
  using Result = Expected<AppContext>;
  AppContext ctx;
  ctx.config.product_name = std::string(kProductName);
  ctx.config.version = std::string(kAppVersion);
  ctx.config.identifier = std::string(kAppIdentifier);

  WindowConfig window;
  window.title = std::string(kProductName);
  ctx.config.windows.push_back(window);

  if (std::string endpoint = TESSEL_UPDATE_ENDPOINT; !endpoint.empty())
    ctx.config.updater.endpoints.push_back(endpoint);
  ctx.config.updater.pubkey = TESSEL_UPDATE_PUBKEY;

  auto version = parse_semantic_version(kAppVersion);
  if (!version) return Result::failure(version.error());
  ctx.package.name = std::string(kProductName);
  ctx.package.version = version.value();
  ctx.package.version_text = std::string(kAppVersion);
  ctx.package.description = "Tessel - gestión de clientes, proyectos, tareas y empleados.";
  ctx.package.short_name = "tessel";

  ctx.default_icon = default_window_icon();
  // This copies a view, so the table behind it must outlive the context.
  ctx.resources = resources;

  auto permissions = build_interface_permissions(builtin_manifests(), main_window_grant());
  if (!permissions) return Result::failure(permissions.error());
  ctx.permissions = std::move(permissions).value();
  return ctx;
}

}  // namespace tessel
