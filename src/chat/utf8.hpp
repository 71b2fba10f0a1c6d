#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace chat {

// Well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// The byte offset at which each code point of `text` starts, followed by
// text.size(). A byte that starts no well-formed sequence counts as one.
std::vector<std::size_t> code_point_offsets(std::string_view text);

// The Unicode White_Space property.
bool is_unicode_white_space(char32_t c);

// `text` without Unicode white space at its end, or at both ends.
std::string_view trim_white_space_end(std::string_view text);
std::string_view trim_white_space(std::string_view text);

}  // namespace chat
