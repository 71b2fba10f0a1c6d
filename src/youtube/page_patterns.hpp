#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace youtube {

// Capture group 1 of the pattern's first (leftmost) match in text, copied as
// written; nullopt when nothing matches.
std::optional<std::string> first_capture(const re2::RE2& pattern, std::string_view text);

}  // namespace youtube
