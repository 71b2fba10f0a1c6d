#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/assets/page_asset_table.hpp"
#include "shell/config/security_settings.hpp"

namespace shell {

struct PageResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // in sending order
  std::string content_type;
  std::vector<std::uint8_t> body;
};

// The table key of a request path: rooted, split at "/" and "\", empty and
// "." segments dropped, ".." kept as it is.
std::string page_asset_key(std::string_view path);

// The content type for a served body; see serve_page_request.
std::string page_content_type(std::string_view path, std::span<const std::uint8_t> body);

// Answers one request on the application's own page origin (e.g.
// "tandrel://localhost") from the embedded table. `window_origin` is the
// origin of the address the requesting window was opened with.
PageResponse serve_page_request(std::string_view request_url, std::string_view page_origin,
                                std::string_view window_origin, const PageAssetTable& table,
                                const SecuritySettings& security);

}  // namespace shell
