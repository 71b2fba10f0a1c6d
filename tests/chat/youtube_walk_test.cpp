/*
 * These tests build YouTube live chat responses as JSON and check the messages the walker
 * publishes from them. Whole responses go through walk, which runs the handler against a fresh app
 * and reads the published messages back; single renderers go straight to the parse functions. The
 * same recorded response is sent in as parsed JSON and as raw event text, and both must match one
 * snapshot. Much of the rest concerns values of the wrong type or shape, which must yield defaults
 * or nothing and not an exception.
 */
#include <gtest/gtest.h>

#include "chat/chat_tx.hpp"
#include "chat/published_messages.hpp"
#include "chat/youtube_walk.hpp"
#include "support/fixtures.hpp"

namespace {

using chat::ChatMessage;
using nlohmann::json;
using test::fixture_text;

std::vector<std::string> serialized(const std::vector<ChatMessage>& messages) {
  std::vector<std::string> out;
  for (const auto& m : messages) out.push_back(chat::serialize_chat_message(m));
  return out;
}

// A new app for each call keeps messages of one case out of the next one's result.
std::vector<ChatMessage> walk(const json& data) {
  test::TestApp app;
  chat::handle_chat_json_response(data, app.handle());
  return test::published_messages(app);
}

// In nlohmann::json a braced list becomes an object when its elements are all pairs that begin
// with a string, and an array otherwise. That is why the cases here spell out json::array where a
// list of that shape or an empty one is meant.
json text_item(json renderer) {
  return {{"addChatItemAction", {{"item", {{"liveChatTextMessageRenderer", renderer}}}}}};
}

json response(json actions) {
  return {{"continuationContents", {{"liveChatContinuation", {{"actions", std::move(actions)}}}}}};
}

TEST(YoutubeWalk, RecordedResponsePublishesTextAndPaidMessagesInOrder) {
  // This reads process-wide state, so the test fails if something in the same process has set up
  // the channel before it.
  ASSERT_EQ(chat::chat_tx(), nullptr);  // without the channel the event still goes out
  const json data = json::parse(fixture_text("chat/live_chat_response.json"));
  test::expect_fixture_snapshot(serialized(walk(data)), "chat/live_chat_response.expected.jsonl");
}

TEST(YoutubeWalk, EventPayloadIsWalkedLikeTheCommandArgument) {
  test::TestApp app;
  chat::on_chat_json_received(app.handle(), fixture_text("chat/live_chat_response.json"));
  test::expect_fixture_snapshot(serialized(test::published_messages(app)), "chat/live_chat_response.expected.jsonl");
}

// Responses fail at different depths: the top level, the continuation, the actions value and the
// single action. An actions object with the key "0" is not taken for a list.
TEST(YoutubeWalk, UnusableResponsesPublishNothing) {
  const std::vector<json> cases = {
      nullptr,
      json::array({1, 2}),
      json::parse(R"({"responseContext": {}})"),
      json::parse(R"({"continuationContents": {"liveChatContinuation": {"actions": {"0": 1}}}})"),
      json::parse(R"({"continuationContents": {"liveChatContinuation": []}})"),
      response(json::array({nullptr,
                            5,
                            {{"addChatItemAction", nullptr}},
                            {{"addChatItemAction", {{"item", nullptr}}}},
                            {{"addChatItemAction", {{"item", {{"liveChatTextMessageRenderer", "not an object"}}}}}},
                            {{"replayChatItemAction", {{"actions", json::array()}}}}})),
  };
  for (const auto& data : cases) EXPECT_TRUE(walk(data).empty()) << data.dump();

  // Raw payloads include text that does not parse, an invalid UTF-8 byte and valid JSON without a
  // continuation. One app takes them all, so the single check afterwards covers each, and it looks
  // at events of every kind, not just chat messages.
  test::TestApp app;
  for (const char* payload : {"", "{", "not json", "{\"a\":1}", "\xff"})
    chat::on_chat_json_received(app.handle(), payload);
  EXPECT_TRUE(app.events->events().empty());
}

// Microseconds are cut to milliseconds, not rounded: ...901999 gives ...901. The last thumbnail is
// used. Runs are escaped and joined, while the emoji run and the run whose text is a number add
// nothing, leaving "a<" and "&b".
TEST(YoutubeWalk, RendererFields) {
  const json full = json::parse(R"({
    "id": "abc", "authorName": {"simpleText": "A"}, "timestampUsec": "1712345678901999",
    "authorPhoto": {"thumbnails": [{"url": "small"}, {"url": "large"}]},
    "message": {"runs": [{"text": "a<"}, {"emoji": {"emojiId": "x"}}, {"text": "&b"}, {"text": 5}]}
  })");
  const ChatMessage m = chat::parse_youtube_renderer(full, std::nullopt);
  EXPECT_EQ(m.id, "abc");
  EXPECT_EQ(m.platform, "youtube");
  EXPECT_EQ(m.author_name, "A");
  EXPECT_EQ(m.author_icon, "large");
  EXPECT_EQ(m.author_color, "");
  EXPECT_EQ(m.message, "a&lt;&amp;b");
  EXPECT_EQ(m.timestamp, 1712345678901u);

  const ChatMessage bare = chat::parse_youtube_renderer(json::object(), std::nullopt);
  // The members are given by position, so this line depends on their order in ChatMessage.
  EXPECT_EQ(bare, (ChatMessage{"", "youtube", "Unknown", "", "", "", 0, false, false, std::nullopt}));
}

// When the last thumbnail's url is not a string the icon stays empty; the usable url "a" before it
// is not tried. Timestamps must be strings: "+1000" microseconds gives 1 ms and "999" is cut to 0,
// but the same kind of value as a JSON number is ignored.
TEST(YoutubeWalk, OddValuesFallBackToDefaults) {
  struct Case {
    json renderer;
    std::string icon;
    chat::u128 timestamp;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{{"authorPhoto", {{"thumbnails", json::array()}}}}, "", 0, ""},
      {{{"authorPhoto", {{"thumbnails", {{{"url", "a"}}, {{"url", 5}}}}}}}, "", 0, ""},
      {{{"timestampUsec", "abc"}}, "", 0, ""},
      {{{"timestampUsec", 1712345678901234}}, "", 0, ""},  // not a text
      {{{"timestampUsec", "+1000"}}, "", 1, ""},
      {{{"timestampUsec", "999"}}, "", 0, ""},
      {{{"message", {{"runs", "text"}}}}, "", 0, ""},
      {{{"message", "hi"}}, "", 0, ""},
  };
  for (const auto& c : cases) {
    const ChatMessage m = chat::parse_youtube_renderer(c.renderer, std::nullopt);
    EXPECT_EQ(m.author_icon, c.icon) << c.renderer.dump();
    EXPECT_EQ(m.timestamp, c.timestamp) << c.renderer.dump();
    EXPECT_EQ(m.message, c.message) << c.renderer.dump();
  }
}

// Membership follows from a customThumbnail that is an object, even with no thumbnails in it; the
// string "x" does not count. The moderator icon type is matched in exact case, and OWNER sets
// neither flag.
TEST(YoutubeWalk, Badges) {
  const json moderator = {{"liveChatAuthorBadgeRenderer", {{"icon", {{"iconType", "MODERATOR"}}}}}};
  const json member = {{"liveChatAuthorBadgeRenderer", {{"customThumbnail", {{"thumbnails", json::array()}}}}}};
  struct Case {
    json badges;
    bool member;
    bool moderator;
  };
  const std::vector<Case> cases = {
      {json::array({moderator}), false, true},
      {json::array({member}), true, false},
      {json::array({member, moderator}), true, true},
      {json::array({{{"liveChatAuthorBadgeRenderer", {{"icon", {{"iconType", "moderator"}}}}}}}), false, false},
      {json::array({{{"liveChatAuthorBadgeRenderer", {{"icon", {{"iconType", "OWNER"}}}}}}}), false, false},
      {json::array({{{"liveChatAuthorBadgeRenderer", {{"customThumbnail", "x"}}}}}), false, false},
      {moderator, false, false},  // not an array
  };
  for (const auto& c : cases) {
    const ChatMessage m = chat::parse_youtube_renderer({{"authorBadges", c.badges}}, std::nullopt);
    EXPECT_EQ(m.is_member, c.member) << c.badges.dump();
    EXPECT_EQ(m.is_moderator, c.moderator) << c.badges.dump();
  }
}

// The low 24 bits of the number are the colour and higher bits are dropped: 4280150454 is
// 0xFF1DE9B6, giving #1de9b6, and 0x1000000 leaves nothing but zeros. Small values are padded, so
// 255 is #0000ff. A negative number gives black; masking -5 would have given #fffffb.
TEST(YoutubeWalk, PaidMessageColourAmountAndText) {
  const std::vector<std::pair<json, std::string>> colours = {
      {4280150454, "#1de9b6"}, {255, "#0000ff"},   {0x1000000, "#000000"}, {-5, "#000000"},
      {1.5, "#000000"},        {"123", "#000000"}, {nullptr, "#000000"},
  };
  for (const auto& [value, colour] : colours) {
    EXPECT_EQ(chat::parse_youtube_superchat({{"bodyBackgroundColor", value}}).color, colour) << value.dump();
  }
  EXPECT_EQ(chat::parse_youtube_superchat(json::object()).color, "#000000");

  // A paid item without a message is still published, with empty text and its amount and colour
  // kept.
  const auto no_text = walk(response(json::array(
      {{{"addChatItemAction",
         {{"item",
           {{"liveChatPaidMessageRenderer",
             {{"purchaseAmountText", {{"simpleText", "$5.00"}}}, {"bodyBackgroundColor", 4278239141}}}}}}}}})));
  ASSERT_EQ(no_text.size(), 1u);
  EXPECT_EQ(no_text[0].message, "");
  EXPECT_EQ(no_text[0].superchat, (chat::SuperchatInfo{"$5.00", "#00bfa5", ""}));
  EXPECT_EQ(chat::parse_youtube_superchat(json::object()).amount, "");
}

// The text renderer wins and the item is published once, not once per renderer, so the paid amount
// is not carried over.
TEST(YoutubeWalk, AnItemWithBothRenderersIsATextMessage) {
  const json item = {{"liveChatTextMessageRenderer", {{"message", {{"runs", {{{"text", "text"}}}}}}}},
                     {"liveChatPaidMessageRenderer", {{"purchaseAmountText", {{"simpleText", "$1"}}}}}};
  const auto messages = walk(response(json::array({{{"addChatItemAction", {{"item", item}}}}})));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, "text");
  EXPECT_FALSE(messages[0].superchat);
}

// A removal after each text item checks that actions of another kind publish nothing and do not
// disturb the order of the rest.
TEST(YoutubeWalk, MessagesKeepTheOrderOfTheirActions) {
  json actions = json::array();
  for (int i = 0; i < 20; ++i) {
    actions.push_back(text_item({{"id", std::to_string(i)}}));
    actions.push_back({{"removeChatItemAction", {{"targetItemId", "x"}}}});
  }
  const auto messages = walk(response(actions));
  // The size must be confirmed before the loop indexes 20 elements.
  ASSERT_EQ(messages.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(messages[i].id, std::to_string(i));
}

}  // namespace
