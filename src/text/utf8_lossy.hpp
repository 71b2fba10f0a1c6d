#pragma once

#include <string>
#include <string_view>

namespace text {

// Reads bytes as UTF-8, replacing each invalid sequence (its maximal invalid
// part) with U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace text
