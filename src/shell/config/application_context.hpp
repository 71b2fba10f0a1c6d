#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "shell/acl/grant_authority.hpp"
#include "shell/assets/page_asset_table.hpp"
#include "shell/config/host_config.hpp"
#include "shell/config/package_details.hpp"
#include "shell/config/window_icon.hpp"

namespace shell {

// Everything the shell needs to know about the application, built once at
// start-up and owned by the shell for the life of the process.
struct ApplicationContext {
  HostConfig config;
  PackageDetails package;
  std::optional<std::vector<std::uint8_t>> app_icon;  // only platforms that show one
  std::optional<WindowIcon> default_window_icon;
  GrantAuthority grants;
  PageAssetTable assets;
  std::vector<std::string_view> page_api_scripts;
};

}  // namespace shell
