#pragma once

#include <string>
#include <string_view>

#include "shell/config/semver.hpp"

namespace shell {

// What the shell reports about the application.
struct PackageDetails {
  std::string product_name;
  SemVer version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

}  // namespace shell
