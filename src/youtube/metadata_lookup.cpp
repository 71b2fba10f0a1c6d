/*
 * Fetches a page and takes its title, picture address and start time out of the meta tags by
 * pattern, without parsing the HTML. Each value is searched on its own, so a missing tag leaves
 * just that value absent and is no error; a failed transfer is one.
 */
#include "youtube/metadata_lookup.hpp"

#include <re2/re2.h>

#include "text/html_references.hpp"
#include "youtube/page_patterns.hpp"

namespace youtube {
namespace {

// These patterns match only when the attributes stand in this order, with double quotes. A tag
// with content="" is passed over, since [^"]+ needs at least one character.
constexpr std::string_view OG_TITLE_PATTERN = R"re(<meta\s+property="og:title"\s+content="([^"]+)")re";
constexpr std::string_view OG_IMAGE_PATTERN = R"re(<meta\s+property="og:image"\s+content="([^"]+)")re";
constexpr std::string_view START_DATE_PATTERN = R"re(<meta\s+itemprop="startDate"\s+content="([^"]+)")re";

// The page writes its attribute values with character references ("&amp;").
std::optional<std::string> decoded(std::optional<std::string> value) {
  if (value) value = text::decode_html_references(*value);
  return value;
}

nlohmann::json or_null(const std::optional<std::string>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json to_json(const YoutubeMetadata& metadata) {
  return {{"title", or_null(metadata.title)},
          {"thumbnail_url", or_null(metadata.thumbnail_url)},
          {"scheduled_start_time", or_null(metadata.scheduled_start_time)}};
}

YoutubeMetadata find_youtube_metadata(std::string_view page_text) {
  // Compiled once: RE2 objects are immutable and safe to share between workers.
  static const re2::RE2 og_title(OG_TITLE_PATTERN);
  static const re2::RE2 og_image(OG_IMAGE_PATTERN);
  static const re2::RE2 start_date(START_DATE_PATTERN);
  return {decoded(first_capture(og_title, page_text)), decoded(first_capture(og_image, page_text)),
          decoded(first_capture(start_date, page_text))};
}

std::expected<YoutubeMetadata, std::string> fetch_youtube_metadata(const std::string& url,
                                                                   const HttpClientSettings& settings) {
  const HttpGetRequest request{url, METADATA_USER_AGENT, 10};
  auto fetched = http_get(request, settings, [](const HttpResponse&) { return true; });
  if (!fetched) return std::unexpected(std::move(fetched).error());
  // The callback accepts every response, so a successful fetch has its text, even for a page with
  // an error status.
  return find_youtube_metadata(*fetched->text);
}

}  // namespace youtube
