/*
 * Tests the two YouTube commands from the caller's side: their entries in the command table, their
 * argument errors and their answers. The call helper sends a command through core::command_router
 * with a TestApp and waits for the reply in an AnswerBox. Pages come from a LoopbackHttpServer, so
 * the URLs passed as arguments point at the test's own server.
 */
#include <gtest/gtest.h>

#include "core/command_router.hpp"
#include "core/command_table.hpp"
#include "loopback_http_server.hpp"
#include "support/recording_reply.hpp"
#include "support/test_app.hpp"
#include "youtube_test_support.hpp"

namespace {

using nlohmann::json;

// Gives nullopt if the router does not take the command, which is different from an answer whose
// ok is false. That is why callers first assert that there is an answer and then look at ok. The
// box is local, so the function stays here until wait returns.
std::optional<test::Answer> call(test::TestApp& app, std::string name, json args) {
  test::AnswerBox box;
  shell::CommandCall call{std::move(name), std::move(args), "main", app.handle(), box.reply()};
  if (!core::command_router(call)) return std::nullopt;
  return box.wait(20'000);
}

// Reads the kind from the command table without running either command.
TEST(YoutubeCommands, RunOnTheNetworkLaneOfTheBlockingPool) {
  for (const char* name : {"fetch_youtube_metadata", "detect_live_video_id"}) {
    const command::CommandEntry* spec = core::find_command(name);
    ASSERT_TRUE(spec) << name;
    EXPECT_EQ(spec->kind, command::CommandKind::network) << name;
  }
}

TEST(YoutubeCommands, ArgumentsMustBeText) {
  test::TestApp app;
  // A missing key and a value of the wrong type have different texts, and both are compared in
  // full. The third row passes `url` to a command that wants `channelUrl`, so the key counts as
  // missing although an argument was given. An explicit null counts as a wrong type, not as
  // missing.
  const std::vector<std::tuple<std::string, json, std::string>> cases = {
      {"fetch_youtube_metadata", json::object(),
       "invalid args `url` for command `fetch_youtube_metadata`: command fetch_youtube_metadata missing required key "
       "url"},
      {"fetch_youtube_metadata",
       {{"url", 5}},
       "invalid args `url` for command `fetch_youtube_metadata`: invalid type: integer `5`, expected a string"},
      {"detect_live_video_id",
       {{"url", "https://www.youtube.com/@x"}},
       "invalid args `channelUrl` for command `detect_live_video_id`: command detect_live_video_id missing required "
       "key channelUrl"},
      {"detect_live_video_id",
       {{"channelUrl", nullptr}},
       "invalid args `channelUrl` for command `detect_live_video_id`: invalid type: null, expected a string"},
  };
  for (const auto& [name, args, text] : cases) {
    const auto answer = call(app, name, args);
    ASSERT_TRUE(answer) << name;
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->error, text);
  }
}

TEST(YoutubeCommands, AnswerTheLookupsResultsOrTheirErrorTexts) {
  test::TestApp app;
  // Both channel pages are served under a path ending in "/live", while the tests below pass the
  // channel address without it. Any other target, including one with a doubled slash, gets a page
  // without metadata.
  ytest::LoopbackHttpServer server([](const ytest::SeenRequest& request) {
    if (request.target == "/@live/live") return ytest::page(ytest::read_fixture("channel_live.html"));
    if (request.target == "/@idle/live") return ytest::page(ytest::read_fixture("channel_offline.html"));
    return ytest::page("<html><head><title>YouTube</title></head></html>");
  });

  // This address ends in a slash and the next one does not. Both must lead to a target with a
  // single slash before "live", or the handler would not serve the channel page.
  const auto live = call(app, "detect_live_video_id", {{"channelUrl", server.url("/@live/")}});
  ASSERT_TRUE(live && live->ok) << (live ? live->error : "");
  EXPECT_EQ(live->value, "LiV3-nOw_42");

  const auto idle = call(app, "detect_live_video_id", {{"channelUrl", server.url("/@idle")}});
  ASSERT_TRUE(idle);
  EXPECT_FALSE(idle->ok);
  // A channel page without a live video is answered as an error, not as a null value.
  EXPECT_EQ(idle->error, "Video ID not found");

  const auto metadata = call(app, "fetch_youtube_metadata", {{"url", server.url("/@live/live")}});
  ASSERT_TRUE(metadata && metadata->ok) << (metadata ? metadata->error : "");
  EXPECT_EQ(metadata->value, (json{{"title", "【朝活】おはようございます！今日のゲーム"},
                                   {"thumbnail_url", "https://i.ytimg.com/vi/LiV3-nOw_42/hqdefault_live.jpg"},
                                   {"scheduled_start_time", "2024-05-04T22:00:03+00:00"}}));

  // The page has a title element but no metadata tags. The command still succeeds, with null for
  // each value, and the title element is not used instead.
  const auto bare = call(app, "fetch_youtube_metadata", {{"url", server.url("/plain")}});
  ASSERT_TRUE(bare && bare->ok);
  EXPECT_EQ(bare->value, (json{{"title", nullptr}, {"thumbnail_url", nullptr}, {"scheduled_start_time", nullptr}}));

  // An empty string is still text, so it is not an argument of the wrong type. The test asks for a
  // failed answer with some text and leaves the wording open.
  const auto empty = call(app, "fetch_youtube_metadata", {{"url", ""}});
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->ok);
  EXPECT_FALSE(empty->error.empty());
}

}  // namespace
