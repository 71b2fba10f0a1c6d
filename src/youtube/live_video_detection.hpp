#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "youtube/http_get.hpp"

namespace youtube {

// The most redirects the live video request follows.
inline constexpr long LIVE_REDIRECT_LIMIT = 10;
// The path ending that asks for a channel's current live broadcast.
inline constexpr std::string_view LIVE_PATH_SUFFIX = "/live";

// The address asked for a channel: unchanged when it ends in "/live",
// otherwise without its trailing slashes and with "/live" appended.
std::string live_address(std::string_view channel_url);

// The video id in an address ("watch?v=" or "/live/" and 11 id characters).
std::optional<std::string> find_video_id_in_address(std::string_view address);

// The video id of a page's text: the first of the page patterns that matches
// anywhere decides, and its earliest match gives the id.
std::optional<std::string> find_video_id_in_page(std::string_view page_text);

// One attempt at the id of the video the channel streams now: the final
// address after redirects first (its body is then not read), then the page
// text. Answers the HTTP client's error text or "Video ID not found". Blocks
// the calling thread.
std::expected<std::string, std::string> detect_live_video_id(std::string_view channel_url,
                                                             const HttpClientSettings& settings = {});

}  // namespace youtube
