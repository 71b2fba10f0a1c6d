#pragma once

#include <string_view>
#include <vector>

namespace shell {

// The isolated-world bridge that carries page calls to the native side.
std::string_view bridge_script();

// The page-API scripts injected into the main world of every page, in order;
// the core page API first.
std::vector<std::string_view> page_api_scripts();

}  // namespace shell
