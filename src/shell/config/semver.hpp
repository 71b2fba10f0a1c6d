#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace shell {

// A Semantic Versioning 2.0.0 version.
struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // empty: none
  std::string build;        // empty: none

  std::string to_string() const;
  bool operator==(const SemVer&) const = default;
};

// Parses "MAJOR.MINOR.PATCH[-PRE][+BUILD]"; the error names what is wrong.
std::expected<SemVer, std::string> parse_semver(std::string_view text);

}  // namespace shell
