#pragma once

#include <string>
#include <string_view>

namespace text {

// Replaces the HTML character references of an attribute value by the
// characters they name, in one pass: "&amp;amp;" gives "&amp;". Decimal and
// hexadecimal references ("&#38;", "&#x26;") and the common named ones need
// their closing ";"; a number that names no character (zero, a surrogate,
// beyond U+10FFFF) gives U+FFFD, and anything else after "&" is kept as
// written.
std::string decode_html_references(std::string_view value);

}  // namespace text
