/*
 * Holds the configuration as plain values, grouped into application, build and packaging settings
 * under HostConfig. Nothing here checks a value, so whoever fills the structs validates first, as
 * build_application_context does.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/config/parsed_url.hpp"
#include "shell/config/security_settings.hpp"
#include "shell/config/window_definition.hpp"

namespace shell {

struct TrayIconSettings {
  std::string icon_path;
};

struct AppSettings {
  // Empty by default: the defaults of WindowDefinition apply only to a window that is added here.
  std::vector<WindowDefinition> windows;
  SecuritySettings security;
  std::optional<TrayIconSettings> tray_icon;
  bool global_page_object = false;
  // Switches that only other operating systems read.
  bool macos_private_api = false;
  bool windows_disable_tray_on_exit = false;
};

struct BuildSettings {
  // Kept in parsed form, so a malformed address fails while the configuration is built, not where
  // it is used.
  std::optional<ParsedUrl> dev_server_url;
  std::optional<std::string> page_folder;
};

// Per-platform packaging sections keep the shell's defaults; they only feed
// the packaging step.
struct BundleSettings {
  std::vector<std::string> icons;
  std::optional<std::string> publisher;
  std::optional<std::string> copyright;
  std::optional<std::string> homepage;
  std::optional<std::string> license;
  std::optional<std::string> category;
  std::optional<std::string> short_description;
  std::optional<std::string> long_description;
};

struct HostConfig {
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  std::string identifier;
  std::optional<std::string> main_executable_name;
  AppSettings app;
  BuildSettings build;
  BundleSettings bundle;
  // Raw JSON under unique keys; its shape is left to the reader.
  std::map<std::string, nlohmann::json> service_settings;
};

}  // namespace shell
