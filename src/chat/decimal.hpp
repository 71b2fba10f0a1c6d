#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chat {

__extension__ typedef unsigned __int128 u128;

inline constexpr u128 U128_MAX = ~u128{0};

// An unsigned decimal: an optional leading "+", then one or more digits, no
// larger than the type holds. Anything else is nullopt.
std::optional<u128> parse_u128(std::string_view text);
std::optional<std::uint64_t> parse_u64(std::string_view text);

// Plain decimal digits, no sign and no leading zeros ("0" for zero).
void append_decimal(std::string& out, u128 value);
std::string to_decimal(u128 value);

}  // namespace chat
