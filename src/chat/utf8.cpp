/*
 * Decodes UTF-8 strictly, one sequence at a time, and builds validation, the offset table and
 * trimming on that one decoder. A decoded length of zero marks a malformed byte: validation fails
 * there, while the offset table and trimming treat it as a one-byte unit that is not white space.
 */
#include "chat/utf8.hpp"

#include <algorithm>
#include <array>

namespace chat {
namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;  // 0: no well-formed sequence starts here
};

// Requires i < text.size(), because the lead byte is read unchecked.
Decoded decode_at(std::string_view text, std::size_t i) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const unsigned char c = s[i];
  if (c < 0x80) return {c, 1};
  std::size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  char32_t cp = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    cp = c & 0x0F;
    // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would be a
    // surrogate.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    cp = c & 0x07;
    // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
    // U+10FFFF.
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return {0, 0};
  }
  if (i + need >= n) return {0, 0};  // cut short
  for (std::size_t j = 1; j <= need; ++j) {
    const unsigned char b = s[i + j];
    if (b < (j == 1 ? lo : 0x80) || b > (j == 1 ? hi : 0xBF)) return {0, 0};
    // Each continuation byte adds six bits: C3 A9 starts with 3, and (3 << 6) | 0x29 gives 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, need + 1};
}

constexpr std::array<char32_t, 25> kWhiteSpace = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
    0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const Decoded d = decode_at(bytes, i);
    if (d.length == 0) return false;
    i += d.length;
  }
  return true;
}

std::vector<std::size_t> code_point_offsets(std::string_view text) {
  std::vector<std::size_t> offsets;
  offsets.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size();) {
    offsets.push_back(i);
    // Without the minimum of one, a malformed byte would keep the loop in place forever.
    i += std::max<std::size_t>(decode_at(text, i).length, 1);
  }
  offsets.push_back(text.size());
  return offsets;
}

bool is_unicode_white_space(char32_t c) {
  return std::find(kWhiteSpace.begin(), kWhiteSpace.end(), c) != kWhiteSpace.end();
}

std::string_view trim_white_space_end(std::string_view text) {
  // Text of nothing but white space leaves this at 0, which gives an empty view.
  std::size_t end = 0;  // end of the last code point that is not white space
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = decode_at(text, i);
    const std::size_t length = std::max<std::size_t>(d.length, 1);
    if (d.length == 0 || !is_unicode_white_space(d.code_point)) end = i + length;
    i += length;
  }
  return text.substr(0, end);
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const Decoded d = decode_at(text, start);
    if (d.length == 0 || !is_unicode_white_space(d.code_point)) break;
    start += d.length;
  }
  return trim_white_space_end(text.substr(start));
}

}  // namespace chat
