/*
 * Copies well-formed UTF-8 through unchanged and puts U+FFFD in place of what is broken. The lead
 * byte sets how many bytes must follow and which range the second may have; later ones take 80 to
 * BF. Each round consumes at least one byte, so the loop ends on any input.
 */
#include "text/utf8_lossy.hpp"

namespace text {

std::string utf8_lossy(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      // The narrowed ranges shut out overlong forms (after E0 and F0), surrogates (after ED) and
      // values beyond U+10FFFF (after F4).
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      out += kReplacement;
      ++i;
      continue;
    }
    size_t j = 1;
    for (; j <= need; ++j) {
      if (i + j >= n) break;
      const unsigned char b = s[i + j];
      const unsigned char low = j == 1 ? lo : 0x80;
      const unsigned char high = j == 1 ? hi : 0xBF;
      if (b < low || b > high) break;
    }
    if (j > need) {
      out.append(bytes.substr(i, need + 1));
      i += need + 1;
    } else {
      out += kReplacement;
      // For E2 82 41, j stops at 2: one U+FFFD replaces E2 82, and 41 is read afresh as "A".
      i += j;  // skip the maximal valid prefix of the broken sequence
    }
  }
  return out;
}

}  // namespace text
