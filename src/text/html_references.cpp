/*
 * Decodes HTML character references in one left-to-right pass. The decoder copies text up to each
 * "&", hands the rest to the numeric or the named reader, and gets back a character with the
 * length it took up, or nothing. It then appends the character as UTF-8 and jumps past the
 * reference, or keeps the "&" and goes on behind it. There is no shared state, and malformed input
 * is copied through, not reported.
 */
#include "text/html_references.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// "&#x10FFFF;" has eight characters between "&#" and ";"; a reference whose
// digits run longer (leading zeros aside) cannot name a character.
constexpr std::size_t kLongestDigits = 16;
// An upper bound for the search, not the exact maximum of the table; a longer name added to kNamed
// needs this raised, or it will not be found.
constexpr std::size_t kLongestName = 8;

// The named references a page's meta values use in practice.
constexpr std::array<std::pair<std::string_view, char32_t>, 30> kNamed = {{
    {"AMP", U'&'},        {"GT", U'>'},         {"LT", U'<'},          {"QUOT", U'"'},        {"amp", U'&'},
    {"apos", U'\''},      {"bull", U'\u2022'},  {"cent", U'\u00A2'},   {"copy", U'\u00A9'},   {"deg", U'\u00B0'},
    {"euro", U'\u20AC'},  {"gt", U'>'},         {"hellip", U'\u2026'}, {"laquo", U'\u00AB'},  {"ldquo", U'\u201C'},
    {"lsquo", U'\u2018'}, {"lt", U'<'},         {"mdash", U'\u2014'},  {"middot", U'\u00B7'}, {"nbsp", U'\u00A0'},
    {"ndash", U'\u2013'}, {"pound", U'\u00A3'}, {"quot", U'"'},        {"raquo", U'\u00BB'},  {"rdquo", U'\u201D'},
    {"reg", U'\u00AE'},   {"rsquo", U'\u2019'}, {"times", U'\u00D7'},  {"trade", U'\u2122'},  {"yen", U'\u00A5'},
}};

// Expects a code point up to 0x10FFFF that is no surrogate, which numeric() and kNamed ensure.
// U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 0x02, 0x80 | 0x2C, giving E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Gives -1 for anything that is no digit in the base, which is what ends the scan in numeric().
int digit_value(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Reference {
  char32_t character;
  std::size_t length;  // from "&" to ";" included
};

// A numeric reference at the start of `rest` (which begins with "&#").
std::optional<Reference> numeric(std::string_view rest) {
  std::size_t at = 2;
  int base = 10;
  if (at < rest.size() && (rest[at] == 'x' || rest[at] == 'X')) {
    base = 16;
    ++at;
  }
  const std::size_t first = at;
  std::uint32_t number = 0;
  bool too_large = false;
  for (; at < rest.size() && digit_value(rest[at], base) >= 0; ++at) {
    // Leading zeros count toward the limit here, so a 17th digit leaves the reference as written.
    if (at - first >= kLongestDigits) return std::nullopt;
    number = number * base + digit_value(rest[at], base);
    if (number > 0x10FFFF) too_large = true;
    // Pinning the value just above the range keeps later digits from wrapping 32 bits back to a
    // valid character: 0x110000 * 16 + 15 still fits.
    if (too_large) number = 0x110000;
  }
  // "&#;" and "&#x;" have no digits and "&#38 " has no semicolon; all of them stay as text.
  if (at == first || at >= rest.size() || rest[at] != ';') return std::nullopt;
  const bool surrogate = number >= 0xD800 && number <= 0xDFFF;
  const char32_t c = (number == 0 || surrogate || too_large) ? kReplacement : static_cast<char32_t>(number);
  // `at` stands on the ";", so "&#38;" ends with at = 4 and a length of 5.
  return Reference{c, at + 1};
}

// A named reference at the start of `rest` (which begins with "&").
std::optional<Reference> named(std::string_view rest) {
  // The window holds "&", the longest name and ";", so a stray "&" in a long text costs ten
  // characters of search at most.
  const std::size_t semicolon = rest.substr(0, kLongestName + 2).find(';');
  if (semicolon == std::string_view::npos) return std::nullopt;
  const std::string_view name = rest.substr(1, semicolon - 1);
  // The match is case-sensitive: "&AMP;" is in the table, "&Amp;" is not and stays as written.
  const auto found = std::ranges::find(kNamed, name, &std::pair<std::string_view, char32_t>::first);
  if (found == kNamed.end()) return std::nullopt;
  return Reference{found->second, semicolon + 1};
}

}  // namespace

std::string decode_html_references(std::string_view value) {
  std::string out;
  // Enough for the whole result, since no reference is shorter than its UTF-8 form: "&#0;" has
  // four bytes and gives the three of U+FFFD.
  out.reserve(value.size());
  std::size_t at = 0;
  while (at < value.size()) {
    const std::size_t amp = value.find('&', at);
    // Without a further "&", `amp` is npos and the huge count is clamped by substr, so the whole
    // tail is copied.
    out.append(value.substr(at, amp - at));
    if (amp == std::string_view::npos) break;
    const std::string_view rest = value.substr(amp);
    const auto reference = rest.starts_with("&#") ? numeric(rest) : named(rest);
    if (reference) {
      append_utf8(out, reference->character);
      at = amp + reference->length;
    } else {
      out += '&';
      // Only the "&" is passed over, so a reference right behind it is still found: "&&lt;" gives
      // "&<".
      at = amp + 1;
    }
  }
  return out;
}

}  // namespace text
