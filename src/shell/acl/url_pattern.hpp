#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace shell {

// A URL pattern with literal text and "*" wildcards per component:
// "https://*.example.com/*". Components the pattern leaves out (query,
// fragment) match anything; the port must be the scheme's default.
class UrlPattern {
 public:
  static std::expected<UrlPattern, std::string> parse(std::string_view source);
  // Matches a full address (scheme, host, path, query, fragment).
  bool matches(std::string_view url) const;
  const std::string& source() const { return source_; }

 private:
  UrlPattern() = default;
  std::string source_;
  std::string protocol_;
  std::string hostname_;
  std::string pathname_;
};

// "*" in a component matches any run of characters, everything else literally.
bool wildcard_matches(std::string_view pattern, std::string_view text);

}  // namespace shell
