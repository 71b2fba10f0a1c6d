/*
 * Assembles the configuration from compiled-in constants and fills the caller's slot in one last
 * step. The version and the development server address pass through the ordinary parsers and the
 * icon through its check, so a malformed constant ends in a ContextBuildError. All of these checks
 * come before the slot is touched, so a failed one leaves it as it was.
 */
#include "shell/config/build_application_context.hpp"

#include "shell/config/builtin_config.hpp"
#include "shell/js/page_api_scripts.hpp"

namespace shell {
namespace {

// Turns a parser's error into an exception that says which value was bad: a version of "1.0" would
// give "invalid version: unexpected version form '1.0': expected major.minor.patch".
template <class T>
T parsed_or_throw(std::expected<T, std::string> result, std::string_view what) {
  if (!result) throw ContextBuildError(std::string(what) + ": " + result.error());
  return std::move(*result);
}

WindowDefinition main_window_definition() {
  WindowDefinition window;
  window.label = "main";
  window.page = "index.html";
  window.title = std::string(builtin::kProductName);
  window.inner_width = 1080;
  window.inner_height = 1920;
  window.resizable = false;
  window.visible = false;
  window.decorations = false;
  window.file_drop_enabled = false;
  window.background_color = Rgba{0x1d, 0x21, 0x28, 0xff};  // the page's own background: no light flash at start
  return window;
}

SecuritySettings security_settings() {
  SecuritySettings security;
  security.asset_access_enabled = true;
  security.asset_access.allow = {"**"};
  return security;
}

}  // namespace

void build_application_context(PageAssetTable assets, std::optional<ApplicationContext>& slot) {
  HostConfig config;
  config.product_name = std::string(builtin::kProductName);
  config.version = std::string(builtin::kVersion);
  config.identifier = std::string(builtin::kIdentifier);
  config.app.windows.push_back(main_window_definition());
  config.app.security = security_settings();
  config.app.global_page_object = true;
  config.build.dev_server_url =
      parsed_or_throw(parse_url(builtin::kDevServerUrl), "invalid development server address");
  config.build.page_folder = "../dist";
  config.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                         "icons/icon.ico"};

  // The last three fields are views, not copies; they stay valid because the constants they point
  // to live as long as the program.
  PackageDetails package{
      .product_name = std::string(builtin::kProductName),
      .version = parsed_or_throw(parse_semver(builtin::kVersion), "invalid version"),
      .authors = builtin::kAuthors,
      .description = builtin::kDescription,
      .package_name = builtin::kPackageName,
  };

  // Copying the icon copies only the view and its sides, not the pixels.
  const WindowIcon icon = builtin_window_icon();
  if (auto valid = validate_window_icon(icon); !valid) throw ContextBuildError(valid.error());

  slot.emplace(ApplicationContext{
      .config = std::move(config),
      .package = std::move(package),
      .app_icon = std::nullopt,
      .default_window_icon = icon,
      .grants = build_grant_authority(),
      .assets = assets,
      .page_api_scripts = page_api_scripts(),
  });
}

}  // namespace shell
