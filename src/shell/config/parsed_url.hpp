#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// An absolute URL split into its parts.
struct ParsedUrl {
  std::string scheme;
  std::string host;
  std::optional<int> port;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  std::string to_string() const;
};

// Parses an absolute URL with an authority (http, https, custom schemes).
std::expected<ParsedUrl, std::string> parse_url(std::string_view text);

}  // namespace shell
