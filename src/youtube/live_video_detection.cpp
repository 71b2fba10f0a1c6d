/*
 * Finds the id of the video a channel streams now, with one blocking GET of the channel's live
 * address. The address reached after redirects is searched while the transfer still runs, so a hit
 * there ends it before the body is read. Otherwise the page text goes through a fixed list of
 * patterns. A failed transfer and a page without an id both come back as error text.
 */
#include "youtube/live_video_detection.hpp"

#include <array>

#include <re2/re2.h>

#include "youtube/browser_user_agent.hpp"
#include "youtube/page_patterns.hpp"
#include "youtube/youtube_web_host.hpp"

namespace youtube {
namespace {

constexpr std::string_view VIDEO_ID_URL_PATTERN = R"re((?:watch\?v=|/live/)([a-zA-Z0-9_-]{11}))re";

// The prefix is already a pattern and goes in unchanged; the host is quoted so that its dots match
// only dots.
std::string watch_link_pattern(std::string_view prefix) {
  return std::string(prefix) + re2::RE2::QuoteMeta(std::string(YOUTUBE_WEB_HOST)) +
         R"re(/watch\?v=([a-zA-Z0-9_-]{11})")re";
}

// Compiled once: RE2 objects are immutable and safe to share between workers.
const std::array<re2::RE2, 5>& video_id_page_patterns() {
  static const std::array<re2::RE2, 5> patterns = {
      re2::RE2(watch_link_pattern(R"re(<meta\s+property="og:url"\s+content="https://)re")),
      re2::RE2(watch_link_pattern(R"re(<link\s+rel="canonical"\s+href="https://)re")),
      re2::RE2(R"re("watchEndpoint":\{"videoId":"([a-zA-Z0-9_-]{11})")re"),
      re2::RE2(R"re("liveStreamabilityRenderer":\{"videoId":"([a-zA-Z0-9_-]{11})")re"),
      re2::RE2(R"re("videoDetails":\{"videoId":"([a-zA-Z0-9_-]{11})")re"),
  };
  return patterns;
}

}  // namespace

std::string live_address(std::string_view channel_url) {
  if (channel_url.ends_with(LIVE_PATH_SUFFIX)) return std::string(channel_url);
  // Cuts every trailing slash, so ".../c//" becomes ".../c/live"; an empty text, or one of slashes
  // alone, becomes "/live".
  const size_t end = channel_url.find_last_not_of('/');
  std::string address(channel_url.substr(0, end == std::string_view::npos ? 0 : end + 1));
  address += LIVE_PATH_SUFFIX;
  return address;
}

std::optional<std::string> find_video_id_in_address(std::string_view address) {
  static const re2::RE2 pattern(VIDEO_ID_URL_PATTERN);
  return first_capture(pattern, address);
}

std::optional<std::string> find_video_id_in_page(std::string_view page_text) {
  for (const re2::RE2& pattern : video_id_page_patterns()) {
    if (auto id = first_capture(pattern, page_text)) return id;
  }
  return std::nullopt;
}

std::expected<std::string, std::string> detect_live_video_id(std::string_view channel_url,
                                                             const HttpClientSettings& settings) {
  const HttpGetRequest request{live_address(channel_url), BROWSER_USER_AGENT, LIVE_REDIRECT_LIMIT};
  std::optional<std::string> id_in_address;
  auto fetched = http_get(request, settings, [&](const HttpResponse& response) {
    id_in_address = find_video_id_in_address(response.final_url);
    return !id_in_address;
  });
  if (!fetched) return std::unexpected(std::move(fetched).error());
  // This must come before the page search: a hit made the callback return false, so text is then
  // absent and must not be dereferenced.
  if (id_in_address) return *id_in_address;
  if (auto id = find_video_id_in_page(*fetched->text)) return *id;
  return std::unexpected("Video ID not found");
}

}  // namespace youtube
