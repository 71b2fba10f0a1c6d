/*
 * Checks how a channel address leads to the id of its live video. The small steps are tested alone
 * first: building the live address, then finding an id in an address and in a page. The later
 * tests run the whole lookup against a loopback server, where the final address after redirects is
 * tried before the page body. A lookup gives either the id or an error text, which comes from the
 * HTTP client when the fetch itself failed.
 */
#include <gtest/gtest.h>

#include "loopback_http_server.hpp"
#include "youtube/browser_user_agent.hpp"
#include "youtube/live_video_detection.hpp"
#include "youtube_test_support.hpp"

namespace {

using ytest::Answer;
using ytest::LoopbackHttpServer;

// An address that already ends in `/live` is kept as it is, and that is decided before slashes are
// removed: `/@name/live/` loses its slash and then still gets a second `/live`. The comparison is
// case-sensitive, and spaces are not trimmed.
TEST(LiveAddress, OnlyTrailingSlashesAreRemovedBeforeLiveIsAppended) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://www.youtube.com/@name", "https://www.youtube.com/@name/live"},
      {"https://www.youtube.com/@name/", "https://www.youtube.com/@name/live"},
      {"https://www.youtube.com/@name///", "https://www.youtube.com/@name/live"},
      {"https://www.youtube.com/@name/live", "https://www.youtube.com/@name/live"},
      {"https://www.youtube.com/@name/live/", "https://www.youtube.com/@name/live/live"},
      {"https://www.youtube.com/@name/LIVE", "https://www.youtube.com/@name/LIVE/live"},
      {"https://www.youtube.com/@name/alive", "https://www.youtube.com/@name/alive/live"},
      {" https://www.youtube.com/@name ", " https://www.youtube.com/@name /live"},
      {"@name", "@name/live"},
      {"", "/live"},
      {"///", "/live"},
  };
  for (const auto& [channel, address] : cases) EXPECT_EQ(youtube::live_address(channel), address) << channel;
}

TEST(FindVideoIdInAddress, WatchOrLiveFollowedByElevenIdCharacters) {
  // The id is the first eleven characters after `watch?v=` or `/live/`, so `LiV3-nOw_42xyz` is cut
  // to `LiV3-nOw_42`. Too few characters give nothing, and neither does a `v` that is not the
  // first parameter.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"https://www.youtube.com/watch?v=Ab3_dE-fG9h", "Ab3_dE-fG9h"},
      {"https://www.youtube.com/watch?v=Ab3_dE-fG9h&feature=share", "Ab3_dE-fG9h"},
      {"https://www.youtube.com/live/LiV3-nOw_42", "LiV3-nOw_42"},
      {"https://www.youtube.com/live/LiV3-nOw_42xyz?si=1", "LiV3-nOw_42"},
      {"https://www.youtube.com/watch?v=short", std::nullopt},
      {"https://www.youtube.com/watch?feature=x&v=Ab3_dE-fG9h", std::nullopt},
      {"https://www.youtube.com/@name/live", std::nullopt},
      {"https://www.youtube.com/channel/UCq3x9Pelmo0Tandrel0Test/live", std::nullopt},
  };
  for (const auto& [address, id] : cases) EXPECT_EQ(youtube::find_video_id_in_address(address), id) << address;
}

// The kind of pattern decides, not the position in the page: a canonical link at the very end
// still beats the three JSON forms before it. Between two matches of the same kind the earlier one
// wins.
TEST(FindVideoIdInPage, TheFirstMatchingPatternDecides) {
  const std::string og = R"(<meta property="og:url" content="https://www.youtube.com/watch?v=OgUrl000001">)";
  const std::string canonical = R"(<link rel="canonical" href="https://www.youtube.com/watch?v=Canon000002">)";
  const std::string watch = R"("watchEndpoint":{"videoId":"Watch000003")";
  const std::string live = R"("liveStreamabilityRenderer":{"videoId":"Liv3Stream4")";
  const std::string details = R"("videoDetails":{"videoId":"Details0005")";
  // In the JSON forms a quote must follow the eleventh character, so the twelve of `Twelve000012`
  // are rejected instead of cut. The near misses also pin the https scheme, the www host, dots
  // that match nothing but dots, and JSON without a space after the colon. Line breaks and tabs
  // between the attributes of a link are accepted.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {canonical + og, "OgUrl000001"},
      {details + live + watch + canonical, "Canon000002"},
      {details + live + watch, "Watch000003"},
      {details + live, "Liv3Stream4"},
      {details, "Details0005"},
      {R"("watchEndpoint":{"videoId":"First000001"} "watchEndpoint":{"videoId":"Secnd000002")", "First000001"},
      {R"("videoDetails":{"videoId":"Twelve000012"})", std::nullopt},
      {R"("videoDetails":{"videoId":"Short"})", std::nullopt},
      {R"("videoDetails": {"videoId":"Details0005")", std::nullopt},
      {R"(<meta property="og:url" content="https://m.youtube.com/watch?v=OgUrl000001">)", std::nullopt},
      {R"(<meta property="og:url" content="https://wwwXyoutubeYcom/watch?v=OgUrl000001">)", std::nullopt},
      {R"(<meta property="og:url" content="http://www.youtube.com/watch?v=OgUrl000001">)", std::nullopt},
      {"<link\n rel=\"canonical\"\thref=\"https://www.youtube.com/watch?v=Canon000002\">", "Canon000002"},
      {"", std::nullopt},
  };
  for (const auto& [page, id] : cases) EXPECT_EQ(youtube::find_video_id_in_page(page), id) << page;
}

TEST(DetectLiveVideoId, FetchesTheLiveAddressOfEachChannelForm) {
  LoopbackHttpServer server(
      [](const ytest::SeenRequest&) { return ytest::page(R"({"videoDetails":{"videoId":"Chan1234567"}})"); });
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/@name", "/@name/live"},      {"/@name/", "/@name/live"},           {"/@name///", "/@name/live"},
      {"/@name/live", "/@name/live"}, {"/@name/live/", "/@name/live/live"}, {"/@name/LIVE", "/@name/LIVE/live"},
  };
  for (const auto& [channel, fetched] : cases) {
    // One server handles all the cases, so its requests are counted from here.
    const size_t before = server.requests().size();
    const auto id = youtube::detect_live_video_id(server.url(channel), ytest::test_settings());
    ASSERT_TRUE(id) << channel << ": " << id.error();
    EXPECT_EQ(*id, "Chan1234567");
    const auto requests = server.requests();
    // Exactly one request per lookup: the page is fetched once, under the live address.
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().target, fetched) << channel;
    EXPECT_EQ(requests.back().header("user-agent"), youtube::BROWSER_USER_AGENT);
  }
  // Pins the length, so an accidental edit of the constant does not go unnoticed.
  EXPECT_EQ(youtube::BROWSER_USER_AGENT.size(), 111u);
}

TEST(DetectLiveVideoId, AnIdInTheFinalAddressAnswersWithoutReadingTheBody) {
  // Both targets answer bodies that never complete: reading them would fail.
  LoopbackHttpServer server([](const ytest::SeenRequest& request) {
    if (request.target == "/@a/live") return ytest::redirect_to("/watch?v=Wat_ch-Id01&pp=live");
    // Fourteen characters follow `/live/`, of which the first eleven are the id. The server's
    // loopback host shows that the address search is not tied to a host name.
    if (request.target == "/@b/live") return ytest::redirect_to("/live/Abcdefghijk123?si=x", 301);
    if (request.target.starts_with("/watch")) return ytest::of_kind(Answer::Kind::stall_after_headers);
    return ytest::of_kind(Answer::Kind::endless_body);
  });
  const std::vector<std::pair<std::string, std::string>> cases = {{"/@a", "Wat_ch-Id01"}, {"/@b", "Abcdefghijk"}};
  for (const auto& [channel, expected] : cases) {
    const auto id = youtube::detect_live_video_id(server.url(channel), ytest::test_settings());
    ASSERT_TRUE(id) << channel << ": " << id.error();
    EXPECT_EQ(*id, expected);
  }
}

// The page is searched whatever its status, so an id on a 404 or 503 page counts. A page without
// an id gives an error text of its own, even when it was fetched with a 200.
TEST(DetectLiveVideoId, PagesAnswerTheirIdWhateverTheirStatus) {
  // The explicit length of the binary body keeps its NUL bytes. The last body puts the id behind 3
  // MiB of filler, so it is found only if the page is read to its end.
  const std::vector<std::tuple<std::string, unsigned, std::string>> cases = {
      {ytest::read_fixture("channel_live.html"), 200, "LiV3-nOw_42"},
      {ytest::read_fixture("upcoming_broadcast.html"), 200, "Ab3_dE-fG9h"},
      {R"(<p>Not found</p>"videoDetails":{"videoId":"Err0r_Page1"})", 404, "Err0r_Page1"},
      {R"("liveStreamabilityRenderer":{"videoId":"Unavailable"})", 503, "Unavailable"},
      {ytest::read_fixture("channel_offline.html"), 200, "Video ID not found"},
      {R"("videoDetails":{"videoId":"Twelve000012"})", 200, "Video ID not found"},
      {std::string("\xff\xd8\xff\xe0\0\x10JFIF\0\"videoId\":\"\xff", 20), 200, "Video ID not found"},
      {std::string(3 << 20, 'v') + R"("videoDetails":{"videoId":"AtTheEnd_99"})", 200, "AtTheEnd_99"},
  };
  for (const auto& [body, status, expected] : cases) {
    LoopbackHttpServer server([&](const ytest::SeenRequest&) { return ytest::page(body, status); });
    const auto id = youtube::detect_live_video_id(server.url("/@pelmo_ch"), ytest::test_settings());
    // Id and error share one expected column, so whichever the lookup gave is compared. The body
    // is shortened to keep a failure readable.
    EXPECT_EQ(id ? *id : id.error(), expected) << status << " " << body.substr(0, 60);
  }
}

TEST(DetectLiveVideoId, ClientFailuresAnswerTheClientsText) {
  // Each redirect adds an `x`, so no address comes up twice and the client has to stop by
  // counting, not by spotting a repeat.
  LoopbackHttpServer server([](const ytest::SeenRequest& request) { return ytest::redirect_to(request.target + "x"); });
  const auto looping = youtube::detect_live_video_id(server.url("/@name"), ytest::test_settings());
  ASSERT_FALSE(looping);
  EXPECT_NE(looping.error().find("redirects"), std::string::npos) << looping.error();
  // The first request and ten redirects.
  EXPECT_EQ(server.requests().size(), 11u);

  // Appending `/live` makes none of these absolute: the empty text and `/` both become `/live`.
  // The client's complaint about the URL has to come through to the caller.
  for (const char* channel : {"", "/", "@pelmo_ch", "www.youtube.com/@pelmo_ch"}) {
    const auto id = youtube::detect_live_video_id(channel, ytest::test_settings());
    ASSERT_FALSE(id) << channel;
    EXPECT_NE(id.error().find("URL"), std::string::npos) << channel << " -> " << id.error();
  }
  // Still 11, so the malformed channels caused no further request.
  EXPECT_EQ(server.requests().size(), 11u);
}

}  // namespace
