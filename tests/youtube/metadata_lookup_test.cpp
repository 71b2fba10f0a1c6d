/*
 * Checks how page metadata is found in HTML and how it is fetched over HTTP. The
 * FindYoutubeMetadata tests hand page text straight to the parser, and the FetchYoutubeMetadata
 * tests start a LoopbackHttpServer whose handler picks a page by request target. Results are
 * mostly compared as JSON, where a value that was not found is null.
 */
#include <gtest/gtest.h>

#include "loopback_http_server.hpp"
#include "youtube/metadata_lookup.hpp"
#include "youtube_test_support.hpp"

namespace {

using nlohmann::json;
using ytest::LoopbackHttpServer;

// Pins down how strict the matching is. Rows that expect nulls hold a tag close to the accepted
// form but different in one respect, such as attribute order, quotes or letter case, so a more
// lenient parser fails here.
TEST(FindYoutubeMetadata, TagsMatchOnlyAsThePagePatternsWriteThem) {
  struct Case {
    const char* what;
    std::string page;
    json expected;  // {title, thumbnail_url, scheduled_start_time}
  };
  const json nulls = {{"title", nullptr}, {"thumbnail_url", nullptr}, {"scheduled_start_time", nullptr}};
  // Copies the all-null object and fills one key: with("title", "T") expects that title and null
  // for the other two. A row thereby also checks that nothing else was picked up.
  auto with = [&](const char* key, json value) {
    json j = nulls;
    j[key] = std::move(value);
    return j;
  };
  // The first string of a row is printed when it fails. An empty content does not count as a
  // match: the search goes on to the next tag, and gives null if there is none.
  const std::vector<Case> cases = {
      {"content before property", R"(<meta content="T" property="og:title">)", nulls},
      {"single quotes", R"(<meta property='og:title' content='T'>)", nulls},
      {"another attribute between", R"(<meta property="og:title" data-x="1" content="T">)", nulls},
      {"letter case counts", R"(<META PROPERTY="og:title" CONTENT="T"><meta property="OG:TITLE" content="T">)", nulls},
      {"no blank after meta", R"(<metaproperty="og:title" content="T">)", nulls},
      {"two images: the first",
       R"(<meta property="og:image" content="a.jpg"><meta property="og:image" content="b.jpg">)",
       with("thumbnail_url", "a.jpg")},
      {"image size tags are not the image",
       R"(<meta property="og:image:width" content="1280"><meta property="og:image" content="u.jpg">)",
       with("thumbnail_url", "u.jpg")},
      {"empty content is skipped",
       R"(<meta property="og:title" content=""><meta property="og:title" content="Second">)", with("title", "Second")},
      {"only empty content", R"(<meta property="og:title" content="">)", nulls},
      {"blanks and line breaks kept", "<meta property=\"og:title\" content=\" one\nline two \">",
       with("title", " one\nline two ")},
      {"any HTML blanks between attributes", "<meta\n\tproperty=\"og:title\"\r\n  content=\"T\">", with("title", "T")},
      {"start date by itemprop", R"(<meta itemprop="startDate" content="2024-05-03T11:00:00+00:00">)",
       with("scheduled_start_time", "2024-05-03T11:00:00+00:00")},
      {"start date as a property is not it", R"(<meta property="startDate" content="2024">)", nulls},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(youtube::to_json(youtube::find_youtube_metadata(c.page)), c.expected) << c.what;
  }
}

TEST(FindYoutubeMetadata, ValuesAreAnsweredWithTheirCharacterReferencesDecoded) {
  // Each pair is the text as written in the page and the text expected back. Decoding is a single
  // pass, so "&amp;amp;" becomes "&amp;" and not "&". Unknown names, missing semicolons and
  // malformed numbers stay as written. Well-formed numbers that are no valid character, such as 0,
  // the surrogate D800 or anything above 10FFFF, become U+FFFD.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Night &amp; Day Show", "Night & Day Show"},
      {"&lt;b&gt; &quot;live&quot; &apos;24 &copy; &hellip;", "<b> \"live\" '24 \u00A9 \u2026"},
      {"Sing &#39;24 &#12354;&#128512;", "Sing '24 \u3042\U0001F600"},
      {"&#x26;&#X3042; &#x1F600;", "&\u3042 \U0001F600"},
      {"&amp;amp; &amp;#39;", "&amp; &#39;"},
      {"&bogus; &amp &#; &#x; &#12a; & ;", "&bogus; &amp &#; &#x; &#12a; & ;"},
      {"&#0; &#xD800; &#x110000; &#99999999999;", "\uFFFD \uFFFD \uFFFD \uFFFD"},
      {"trailing &", "trailing &"},
  };
  for (const auto& [written, meant] : cases) {
    // The image and date carry references as well, so every row shows that decoding covers all
    // three values. In the date, "&#43;" is the plus sign of the time zone offset.
    const std::string page = "<meta property=\"og:title\" content=\"" + written +
                             "\"><meta property=\"og:image\" content=\"https://i.ytimg.com/a.jpg?w=1&amp;h=2\">"
                             "<meta itemprop=\"startDate\" content=\"2026-01-01T20:00:00&#43;09:00\">";
    const auto metadata = youtube::find_youtube_metadata(page);
    EXPECT_EQ(metadata.title, meant) << written;
    EXPECT_EQ(metadata.thumbnail_url, "https://i.ytimg.com/a.jpg?w=1&h=2");
    EXPECT_EQ(metadata.scheduled_start_time, "2026-01-01T20:00:00+09:00");
  }
}

// Runs the parser on a whole stored page rather than a single tag, and expects all three values
// from it.
TEST(FindYoutubeMetadata, UpcomingBroadcastPage) {
  const auto metadata = youtube::find_youtube_metadata(ytest::read_fixture("upcoming_broadcast.html"));
  EXPECT_EQ(youtube::to_json(metadata),
            (json{
                {"title", "【歌枠】まったり雑談 & 歌 / 初見さん歓迎"},
                {"thumbnail_url", "https://i.ytimg.com/vi/Ab3_dE-fG9h/maxresdefault_live.jpg"},
                {"scheduled_start_time", "2024-05-03T11:00:00+00:00"},
            }));
}

TEST(FetchYoutubeMetadata, ReadsThePageWhateverItsStatusAndAfterRedirects) {
  const std::string tags = R"(<meta property="og:title" content="Gone"><meta property="og:image" content="g.jpg">)";
  // The handler holds a reference to tags, which is declared before the server and so outlives its
  // thread. Targets not named here get the tags page, with status 404 for "/404" and 500 for the
  // rest.
  LoopbackHttpServer server([&](const ytest::SeenRequest& request) {
    if (request.target == "/watch") return ytest::page(ytest::read_fixture("upcoming_broadcast.html"));
    // The Location is a bare path, so the client has to resolve it against the server's own
    // address.
    if (request.target == "/short") return ytest::redirect_to("/watch", 301);
    if (request.target == "/channel") return ytest::page(ytest::read_fixture("channel_offline.html"));
    // The length is passed because the literal contains zero bytes, at which a plain C string
    // would end. It adds up as 8 + 4 + 4 + 2 = 18.
    if (request.target == "/binary") return ytest::page(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xd8", 18));
    return ytest::page(tags, request.target == "/404" ? 404 : 500);
  });
  const std::vector<std::pair<std::string, json>> cases = {
      {"/short",
       {{"title", "【歌枠】まったり雑談 & 歌 / 初見さん歓迎"},
        {"thumbnail_url", "https://i.ytimg.com/vi/Ab3_dE-fG9h/maxresdefault_live.jpg"},
        {"scheduled_start_time", "2024-05-03T11:00:00+00:00"}}},
      {"/channel",
       {{"title", "ぺるも"},
        {"thumbnail_url", "https://yt3.googleusercontent.com/ytc/pelmo=s900-c-k-c0x00ffffff-no-rj"},
        {"scheduled_start_time", nullptr}}},
      {"/binary", {{"title", nullptr}, {"thumbnail_url", nullptr}, {"scheduled_start_time", nullptr}}},
      {"/404", {{"title", "Gone"}, {"thumbnail_url", "g.jpg"}, {"scheduled_start_time", nullptr}}},
      {"/500", {{"title", "Gone"}, {"thumbnail_url", "g.jpg"}, {"scheduled_start_time", nullptr}}},
  };
  for (const auto& [path, expected] : cases) {
    const auto metadata = youtube::fetch_youtube_metadata(server.url(path), ytest::test_settings());
    ASSERT_TRUE(metadata) << path << ": " << metadata.error();
    EXPECT_EQ(youtube::to_json(*metadata), expected) << path;
  }
  // The list also holds the second request of the redirect, from "/short" to "/watch", so the user
  // agent is checked on both hops.
  for (const auto& request : server.requests()) {
    EXPECT_EQ(request.header("user-agent"), "Mozilla/5.0 (Windows NT 10.0; Win64; x64)");
    EXPECT_EQ(request.header("user-agent").size(), 41u);
  }
}

// The bytes FF and FE cannot occur in UTF-8, and each is expected to become one U+FFFD. The dump
// at the end matters because nlohmann::json throws by default when it serialises invalid UTF-8.
TEST(FetchYoutubeMetadata, InvalidUtf8InAValueIsAnsweredAsValidText) {
  LoopbackHttpServer server([](const ytest::SeenRequest&) {
    return ytest::page("<meta property=\"og:title\" content=\"Bad \xff\xfe title\">");
  });
  const auto metadata = youtube::fetch_youtube_metadata(server.url("/"), ytest::test_settings());
  ASSERT_TRUE(metadata) << metadata.error();
  EXPECT_EQ(metadata->title, "Bad \uFFFD\uFFFD title");
  EXPECT_NO_THROW((void)youtube::to_json(*metadata).dump());
}

TEST(FetchYoutubeMetadata, ClientFailuresAnswerTheClientsTextAndFetchNothing) {
  // Answers "/again" with a redirect to "/again" too, so following it has no end and the client
  // must give up by itself.
  LoopbackHttpServer server([](const ytest::SeenRequest&) { return ytest::redirect_to("/again"); });
  for (const char* url : {"", "/watch?v=Ab3_dE-fG9h", "youtube"}) {
    const auto metadata = youtube::fetch_youtube_metadata(url, ytest::test_settings());
    ASSERT_FALSE(metadata) << url;
    EXPECT_FALSE(metadata.error().empty());
  }
  // Must stay ahead of the looping fetch, which does reach the server and adds requests to the
  // list.
  EXPECT_TRUE(server.requests().empty());

  const auto looping = youtube::fetch_youtube_metadata(server.url("/"), ytest::test_settings());
  ASSERT_FALSE(looping);
  // Looks for one word of the error, leaving the rest of the wording free to change.
  EXPECT_NE(looping.error().find("redirects"), std::string::npos) << looping.error();
}

}  // namespace
