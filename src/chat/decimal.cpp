/*
 * Converts unsigned integers to and from decimal text, with one template behind both parsers and
 * append_decimal behind to_decimal.
 */
#include "chat/decimal.hpp"

#include <algorithm>
#include <limits>

namespace chat {
namespace {

// The largest value is passed in: numeric_limits knows unsigned __int128
// only in GNU mode.
template <class T>
std::optional<T> parse_unsigned(std::string_view text, T max) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  T value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const T digit = static_cast<T>(c - '0');
    // Tested before multiplying, since unsigned overflow would wrap silently. With a max of 255
    // and value 25, digit 6 gives a limit of 24 and is refused, while digit 5 gives 25 and passes.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::optional<u128> parse_u128(std::string_view text) { return parse_unsigned<u128>(text, U128_MAX); }

std::optional<std::uint64_t> parse_u64(std::string_view text) {
  return parse_unsigned<std::uint64_t>(text, std::numeric_limits<std::uint64_t>::max());
}

void append_decimal(std::string& out, u128 value) {
  char digits[40];  // 2^128 - 1 has 39 digits
  int n = 0;
  // Digits come out lowest first, hence the reverse; the body runs once even for zero.
  do {
    digits[n++] = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  std::reverse(digits, digits + n);
  out.append(digits, static_cast<std::size_t>(n));
}

std::string to_decimal(u128 value) {
  std::string out;
  append_decimal(out, value);
  return out;
}

}  // namespace chat
