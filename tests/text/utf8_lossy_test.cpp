/*
 * Checks that lossy decoding keeps valid UTF-8 and puts one U+FFFD in place of each maximal
 * invalid part.
 */
#include <gtest/gtest.h>

#include "text/utf8_lossy.hpp"

namespace {

TEST(Utf8Lossy, ReplacesEachMaximalInvalidPart) {
  const std::string r = "\xEF\xBF\xBD";
  // E2 82 could still have become a character, so it counts as one part; C0 can start none, so C0
  // AF gives two.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
      {"a\xFFz", "a" + r + "z"},
      {"\xC3", r},
      {"\xE2\x82", r},  // truncated three-byte sequence: one replacement
      {"\xE2\x82z", r + "z"},
      {"\xC0\xAF", r + r},                  // overlong form
      {"\xED\xA0\x80", r + r + r},          // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(text::utf8_lossy(in), out);
}

}  // namespace
