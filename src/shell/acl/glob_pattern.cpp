/*
 * Checks and matches wildcard patterns. parse only validates the text and stores it unchanged;
 * matches walks it anew on each call. It relies on parse having refused a trailing backslash and
 * an unclosed class, and does not test for either again.
 */
#include "shell/acl/glob_pattern.hpp"

#include <vector>

namespace shell {
namespace {

// Length of the class starting at p[i] == '[', or 0 when it never closes.
size_t class_length(std::string_view p, size_t i) {
  size_t j = i + 1;
  if (j < p.size() && (p[j] == '!' || p[j] == '^')) ++j;
  if (j < p.size() && p[j] == ']') ++j;  // a leading "]" is a member
  for (; j < p.size(); ++j) {
    if (p[j] == ']') return j - i + 1;
  }
  return 0;
}

bool class_matches(std::string_view cls, char c) {
  // Index 0 is the opening bracket.
  size_t j = 1;
  bool negate = false;
  if (cls[j] == '!' || cls[j] == '^') {
    negate = true;
    ++j;
  }
  const size_t end = cls.size() - 1;  // the closing "]"
  bool hit = false;
  while (j < end) {
    // A range needs a character on both sides of the dash: in "[a-z]" end is 4 and 1 + 2 is below
    // it, but in "[a-]" end is 3, so the dash is an ordinary member.
    if (j + 2 < end && cls[j + 1] == '-') {
      hit = hit || (c >= cls[j] && c <= cls[j + 2]);
      j += 3;
    } else {
      hit = hit || c == cls[j];
      ++j;
    }
  }
  return hit != negate;
}

}  // namespace

std::expected<GlobPattern, std::string> GlobPattern::parse(std::string_view source) {
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\\') {
      if (i + 1 == source.size()) return std::unexpected("glob pattern `" + std::string(source) + "` ends in an escape");
      ++i;
    } else if (source[i] == '[') {
      const size_t length = class_length(source, i);
      if (length == 0) return std::unexpected("glob pattern `" + std::string(source) + "` has an unclosed `[`");
      // Jumps to the closing bracket, so a backslash inside a class escapes nothing.
      i += length - 1;
    }
  }
  return GlobPattern(std::string(source));
}

bool GlobPattern::matches(std::string_view text) const {
  const std::string_view p = source_;
  // Iterative matching with one backtrack point for the last "*".
  size_t pi = 0, ti = 0, star = std::string_view::npos, star_text = 0;
  while (ti < text.size()) {
    if (pi < p.size()) {
      const char c = p[pi];
      if (c == '*') {
        // The star takes no text at first; both positions are kept for a retry.
        star = pi++;
        star_text = ti;
        continue;
      }
      if (c == '?') {
        ++pi;
        ++ti;
        continue;
      }
      if (c == '[') {
        const size_t length = class_length(p, pi);
        if (class_matches(p.substr(pi, length), text[ti])) {
          pi += length;
          ++ti;
          continue;
        }
      } else {
        const char literal = c == '\\' ? p[pi + 1] : c;
        if (literal == text[ti]) {
          pi += c == '\\' ? 2 : 1;
          ++ti;
          continue;
        }
      }
    }
    // Reached on a mismatch or when the pattern ends before the text. The last star then takes one
    // more character: "*ab" on "aab" fails at index 1, restarts there and fits.
    if (star == std::string_view::npos) return false;
    pi = star + 1;
    ti = ++star_text;
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // The text is used up, so the pattern must be too: "ab?" does not fit "ab".
  return pi == p.size();
}

}  // namespace shell
