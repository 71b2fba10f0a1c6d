#pragma once

#include <string_view>

namespace youtube {

// The desktop-browser identification: sent by the live video detection and
// used as the YouTube chat monitor window's user agent.
inline constexpr std::string_view BROWSER_USER_AGENT =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 "
    "Safari/537.36";

}  // namespace youtube
