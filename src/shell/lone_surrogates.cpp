#include "shell/lone_surrogates.hpp"

namespace shell {
namespace {

constexpr std::string_view kReplacement = "\\ufffd";
constexpr std::size_t kEscapeSize = 6;  // \uXXXX

// The code unit of the \uXXXX escape at `at`, or nullopt when there is none.
std::optional<unsigned> escape_at(std::string_view text, std::size_t at) {
  if (at + kEscapeSize > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  unsigned unit = 0;
  for (std::size_t i = at + 2; i < at + kEscapeSize; ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return std::nullopt;
    unit = unit * 16 + digit;
  }
  return unit;
}

bool is_high(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::optional<std::string> replace_lone_surrogate_escapes(std::string_view json_text) {
  std::optional<std::string> mended;
  // A backslash only ever starts an escape, so each one is read with the
  // character after it; "\\ud83d" is an escaped backslash and text.
  for (std::size_t at = json_text.find('\\'); at != std::string_view::npos; at = json_text.find('\\', at)) {
    const auto unit = escape_at(json_text, at);
    if (!unit || (!is_high(*unit) && !is_low(*unit))) {
      at += 2;
      continue;
    }
    if (is_high(*unit)) {
      const auto next = escape_at(json_text, at + kEscapeSize);
      if (next && is_low(*next)) {
        at += 2 * kEscapeSize;
        continue;
      }
    }
    if (!mended) mended.emplace(json_text);
    mended->replace(at, kEscapeSize, kReplacement);  // same length: positions stay valid
    at += kEscapeSize;
  }
  return mended;
}

}  // namespace shell
