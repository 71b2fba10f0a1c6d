#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// Which local files the asset access may serve to the application's own page.
struct AssetAccessScope {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

struct SecuritySettings {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool freeze_prototype = false;
  bool csp_additions_disabled = false;
  bool asset_access_enabled = false;
  AssetAccessScope asset_access;
  std::optional<std::string> isolation_folder;
  std::vector<std::string> capabilities;
  std::optional<std::map<std::string, std::string>> headers;
};

}  // namespace shell
