#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace shell {

// A shell-style wildcard pattern over a whole text: "*" any run, "?" any one
// character, "[abc]" / "[a-z]" / "[!x]" a class, "\" escapes.
class GlobPattern {
 public:
  static std::expected<GlobPattern, std::string> parse(std::string_view source);
  bool matches(std::string_view text) const;
  const std::string& source() const { return source_; }

 private:
  explicit GlobPattern(std::string source) : source_(std::move(source)) {}
  std::string source_;
};

}  // namespace shell
