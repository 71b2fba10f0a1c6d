#pragma once

#include <string_view>

namespace youtube {

// The host of the video platform's web pages (its watch pages among them).
inline constexpr std::string_view YOUTUBE_WEB_HOST = "www.youtube.com";

}  // namespace youtube
