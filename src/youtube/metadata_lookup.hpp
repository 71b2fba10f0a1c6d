#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "youtube/http_get.hpp"

namespace youtube {

// The identification sent when a page's metadata is fetched.
inline constexpr std::string_view METADATA_USER_AGENT = "Mozilla/5.0 (Windows NT 10.0; Win64; x64)";

// What a broadcast page tells about itself; absent values are JSON null.
struct YoutubeMetadata {
  std::optional<std::string> title;
  std::optional<std::string> thumbnail_url;
  std::optional<std::string> scheduled_start_time;
};

// {title, thumbnail_url, scheduled_start_time}, every key present.
nlohmann::json to_json(const YoutubeMetadata& metadata);

// The first og:title, og:image and startDate meta values of a page's text,
// their character references decoded ("&amp;" gives "&"), nothing trimmed.
YoutubeMetadata find_youtube_metadata(std::string_view page_text);

// Fetches the page at url (any status) and reads its metadata, or answers the
// HTTP client's error text. Blocks the calling thread.
std::expected<YoutubeMetadata, std::string> fetch_youtube_metadata(const std::string& url,
                                                                   const HttpClientSettings& settings = {});

}  // namespace youtube
