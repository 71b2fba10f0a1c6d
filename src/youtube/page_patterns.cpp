/*
 * Runs one RE2 search anywhere in a text and returns a copy of its first group.
 */
#include "youtube/page_patterns.hpp"

#include <re2/re2.h>

namespace youtube {

std::optional<std::string> first_capture(const re2::RE2& pattern, std::string_view text) {
  std::string capture;
  if (!re2::RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), pattern, &capture)) return std::nullopt;
  return capture;
}

}  // namespace youtube
