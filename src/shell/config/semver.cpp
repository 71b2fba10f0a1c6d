/*
 * Reads a version by cutting it from the right: first the build metadata, then the pre-release,
 * and last the three numbers. The order matters because build metadata may itself contain a dash:
 * "1.0.0+a-b" has no pre-release, which looking for the dash first would get wrong. The first
 * failing part ends the parse with its message.
 */
#include "shell/config/semver.hpp"

#include <charconv>
#include <vector>

namespace shell {
namespace {

bool is_identifier_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool is_digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Accepts "0" but not "01". The digit check comes first, so what can still fail in from_chars is a
// value above 18446744073709551615.
std::expected<std::uint64_t, std::string> parse_number(std::string_view part, const char* what) {
  if (!is_digits(part)) return std::unexpected(std::string("invalid ") + what + " version number");
  if (part.size() > 1 && part[0] == '0') {
    return std::unexpected(std::string("leading zero in ") + what + " version number");
  }
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (ec != std::errc() || end != part.data() + part.size()) {
    return std::unexpected(std::string(what) + " version number out of range");
  }
  return value;
}

// Dot-separated identifiers; numeric pre-release identifiers take no leading zero.
std::expected<void, std::string> check_identifiers(std::string_view text, bool numeric_rule,
                                                   const char* what) {
  // A trailing dot leaves an empty last identifier, so "rc." is refused, as is an empty text. That
  // is why an empty field in SemVer can stand for "none".
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    const std::string_view id = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
    if (id.empty()) return std::unexpected(std::string("empty identifier in ") + what);
    for (char c : id) {
      if (!is_identifier_char(c)) return std::unexpected(std::string("invalid character in ") + what);
    }
    // Only identifiers made wholly of digits are held to this: "rc.01" fails as a pre-release
    // while "rc.01a" passes, and build metadata may be "001".
    if (numeric_rule && is_digits(id) && id.size() > 1 && id[0] == '0') {
      return std::unexpected(std::string("leading zero in ") + what);
    }
    if (dot == std::string_view::npos) return {};
    start = dot + 1;
  }
}

}  // namespace

std::string SemVer::to_string() const {
  std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) text += "-" + pre_release;
  if (!build.empty()) text += "+" + build;
  return text;
}

std::expected<SemVer, std::string> parse_semver(std::string_view text) {
  SemVer version;
  std::string_view core = text;
  // Cuts at the first plus; a second one stays in the metadata and fails its character check.
  if (const size_t plus = core.find('+'); plus != std::string_view::npos) {
    const std::string_view build = core.substr(plus + 1);
    if (auto ok = check_identifiers(build, false, "build metadata"); !ok) return std::unexpected(ok.error());
    version.build = build;
    core = core.substr(0, plus);
  }
  // Later dashes belong to the pre-release: "1.0.0-a-b" gives "a-b".
  if (const size_t dash = core.find('-'); dash != std::string_view::npos) {
    const std::string_view pre = core.substr(dash + 1);
    if (auto ok = check_identifiers(pre, true, "pre-release version"); !ok) return std::unexpected(ok.error());
    version.pre_release = pre;
    core = core.substr(0, dash);
  }
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Empty parts are kept, so "1..2" counts as three and is then refused for its minor number.
  for (size_t dot; (dot = core.find('.', start)) != std::string_view::npos; start = dot + 1) {
    parts.push_back(core.substr(start, dot - start));
  }
  parts.push_back(core.substr(start));
  if (parts.size() != 3) {
    return std::unexpected("unexpected version form '" + std::string(text) + "': expected major.minor.patch");
  }
  auto major = parse_number(parts[0], "major");
  if (!major) return std::unexpected(major.error());
  auto minor = parse_number(parts[1], "minor");
  if (!minor) return std::unexpected(minor.error());
  auto patch = parse_number(parts[2], "patch");
  if (!patch) return std::unexpected(patch.error());
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

}  // namespace shell
