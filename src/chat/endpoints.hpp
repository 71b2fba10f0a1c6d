#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "youtube/youtube_web_host.hpp"

namespace chat {

// Hosts of the two chat platforms (the video platform's is shared with its
// page lookups).
using youtube::YOUTUBE_WEB_HOST;
inline constexpr std::string_view TWITCH_WEB_HOST = "twitch.tv";
inline constexpr std::string_view TWITCH_IRC_HOST = "irc.chat.twitch.tv";
inline constexpr std::uint16_t TWITCH_IRC_PORT = 6667;
inline constexpr std::string_view TWITCH_EMOTE_HOST = "static-cdn.jtvnw.net";

// The live-chat pop-out page of a video; the id is appended unchanged.
inline std::string live_chat_popout_url(std::string_view video_id) {
  std::string url = "https://";
  url += YOUTUBE_WEB_HOST;
  url += "/live_chat?is_popout=1&v=";
  url += video_id;
  return url;
}

}  // namespace chat
