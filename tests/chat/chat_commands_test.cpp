/*
 * Calls the chat commands through test::call_command and checks the answers with their exact error
 * texts, the text that channel subscribers receive, and the messages and events recorded by the
 * test app. The same live chat fixture also goes through the "chat-json-received" listener,
 * because both routes must publish the same messages. Listener tests poll with test::eventually,
 * while command tests look at the results straight after the call.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "chat/chat_commands.hpp"
#include "chat/chat_tx.hpp"
#include "chat/published_messages.hpp"
#include "core/command_router.hpp"
#include "shell/ipc.hpp"
#include "support/call_command.hpp"
#include "support/fixtures.hpp"

namespace {

using nlohmann::json;

test::Answer call(test::TestApp& app, std::string name, json args) {
  return test::call_command(app, std::move(name), std::move(args));
}

const json kMessage = json::parse(R"({"id":"x1","platform":"twitch","author_name":"Ann","author_icon":"",
  "author_color":"#FF4500","message":"hi","timestamp":1712345678901,"is_member":false,"is_moderator":true})");

TEST(ChatCommands, ForwardPublishesTheSameMessageFromEitherForm) {
  test::TestApp app;
  // Subscribes before the calls, because a receiver gets nothing that was sent before it existed.
  auto rx = chat::chat_tx()->subscribe();
  // The array form gives the fields by position, in declared order, so the absent superchat needs
  // an explicit null in tenth place.
  const json array = {"x1", "twitch", "Ann", "", "#FF4500", "hi", 1712345678901, false, true, nullptr};
  for (const json& msg : {kMessage, array}) {
    // The extra appHandle argument must not disturb the call.
    const auto answer = call(app, "forward_chat_message", {{"msg", msg}, {"appHandle", "ignored"}});
    EXPECT_TRUE(answer.ok) << answer.error;
    EXPECT_TRUE(answer.value.is_null());
  }
  const std::string text = R"({"id":"x1","platform":"twitch","author_name":"Ann","author_icon":"",)"
                           R"("author_color":"#FF4500","message":"hi","timestamp":1712345678901,)"
                           R"("is_member":false,"is_moderator":true,"superchat":null})";
  for (int i = 0; i < 2; ++i) {
    auto got = rx.try_recv();
    ASSERT_EQ(got.kind, chat::ChatChannel::Received::Kind::value);
    // Both forms yield the same bytes, with superchat written as null even though the object form
    // left it out.
    EXPECT_EQ(**got.value, text);
  }
  const auto events = app.events->events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].payload, events[1].payload);
}

TEST(ChatCommands, ForwardRejectsWhatDoesNotDecodeAndPublishesNothing) {
  test::TestApp app;
  json no_timestamp = kMessage;
  no_timestamp.erase("timestamp");
  // The cases are a message lacking a field, a call lacking the argument, and an argument of the
  // wrong kind. The first two differ in wording: one names the field, the other the command and
  // the key.
  const std::vector<std::pair<json, std::string>> cases = {
      {{{"msg", no_timestamp}}, "invalid args `msg` for command `forward_chat_message`: missing field `timestamp`"},
      {json::object(),
       "invalid args `msg` for command `forward_chat_message`: command forward_chat_message missing required key msg"},
      {{{"msg", "text"}},
       "invalid args `msg` for command `forward_chat_message`: invalid type: string \"text\", expected struct "
       "ChatMessage"},
  };
  for (const auto& [args, text] : cases) {
    const auto answer = call(app, "forward_chat_message", args);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, text);
  }
  EXPECT_TRUE(app.events->events().empty());
}

TEST(ChatCommands, HandleChatJsonResponseWalksAndResolvesNull) {
  test::TestApp app;
  const json data = json::parse(test::fixture_text("chat/live_chat_response.json"));
  // Null and 5 hold nothing to walk but still succeed, so the three messages counted below all
  // come from the fixture.
  for (const json& value : {json(nullptr), json(5), data}) {
    const auto answer = call(app, "handle_chat_json_response", {{"data", value}});
    EXPECT_TRUE(answer.ok);
    EXPECT_TRUE(answer.value.is_null());
  }
  EXPECT_EQ(test::published_messages(app).size(), 3u);
  // A null argument is accepted, but leaving the key out is an error.
  EXPECT_EQ(call(app, "handle_chat_json_response", json::object()).error,
            "invalid args `data` for command `handle_chat_json_response`: command handle_chat_json_response missing "
            "required key data");
}

TEST(ChatCommands, ListenerAndCommandPublishTheSameMessages) {
  test::TestApp& by_event = test::lasting_app();
  chat::register_chat_json_listener(by_event.handle());
  ASSERT_EQ(
      by_event.handle().deliver_to_native("chat-json-received", test::fixture_text("chat/live_chat_response.json")),
      1u);
  // Stops the test if the messages do not arrive, since comparing an incomplete list below would
  // say nothing.
  ASSERT_TRUE(test::eventually([&] { return test::published_messages(by_event).size() == 3; }));
  // Text that is not JSON must add nothing to the messages compared below.
  by_event.handle().deliver_to_native("chat-json-received", "not json");

  test::TestApp by_command;
  call(by_command, "handle_chat_json_response",
       {{"data", json::parse(test::fixture_text("chat/live_chat_response.json"))}});
  EXPECT_EQ(test::published_messages(by_event), test::published_messages(by_command));
}

// One unpaired surrogate in the hook script's text costs that character,
// not the response: every message of it is published.
TEST(ChatCommands, HandleChatJsonResponseKeepsAResponseWithALoneSurrogate) {
  test::TestApp app;
  const auto text_message = [](const std::string& id, const std::string& escaped) {
    return R"({"addChatItemAction":{"item":{"liveChatTextMessageRenderer":{"id":")" + id +
           R"(","message":{"runs":[{"text":")" + escaped + R"("}]}}}}})";
  };
  const std::string envelope_text =
      R"({"cmd":"handle_chat_json_response","url":"https://www.youtube.com/live_chat","args":{"data":)"
      R"({"continuationContents":{"liveChatContinuation":{"actions":[)" +
      text_message("a", R"(hi \ud83d)") + "," + text_message("b", R"(ok \ud83d\ude00)") + "]}}}}}";
  // The text goes through the envelope parser because nlohmann's own parser would reject the
  // unpaired surrogate and the whole response with it.
  const auto envelope = shell::parse_envelope(envelope_text);
  ASSERT_TRUE(envelope) << envelope.error();
  EXPECT_TRUE(call(app, envelope->cmd, envelope->args).ok);

  const auto messages = test::published_messages(app);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].message, "hi \xEF\xBF\xBD");
  EXPECT_EQ(messages[1].message, "ok \xF0\x9F\x98\x80");
}

// The listener reads outside text too: a payload nested past the bound is
// dropped like one that is not JSON, and the walk goes on with the next.
TEST(ChatCommands, ListenerDropsPayloadsNestedTooDeep) {
  test::TestApp& app = test::lasting_app();
  chat::register_chat_json_listener(app.handle());
  // The brackets are balanced, so these payloads are valid JSON and depth is the only reason to
  // drop them.
  for (std::size_t depth : {10'000, 200'000}) {
    app.handle().deliver_to_native(
        "chat-json-received", R"({"continuationContents":)" + std::string(depth, '[') + std::string(depth, ']') + "}");
  }
  app.handle().deliver_to_native("chat-json-received", test::fixture_text("chat/live_chat_response.json"));
  // The good payload was delivered last, so its three messages show that the listener survived the
  // deep ones, and that those published nothing.
  ASSERT_TRUE(test::eventually([&] { return test::published_messages(app).size() == 3; }));
}

TEST(ChatCommands, GenerateOverlayHtmlWritesIntoTheTemporaryFolder) {
  std::string folder = (std::filesystem::temp_directory_path() / "overlay-cmd-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so from here on folder holds the real name.
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string template_path = folder + "/t.html";
  std::ofstream(template_path) << "<iframe src=\"{{CHAT_URL}}\">";
  const char* saved = std::getenv("TMPDIR");
  // Copies the value, because the setenv call below may invalidate the pointer from getenv.
  // Afterwards saved only tells whether the variable was set.
  const std::string previous = saved ? saved : "";
  ::setenv("TMPDIR", folder.c_str(), 1);

  test::TestApp app;
  const auto answer = call(app, "generate_overlay_html", {{"templatePath", template_path}, {"videoId", "dQw4w9WgXcQ"}});
  EXPECT_TRUE(answer.ok) << answer.error;
  // The page goes to the folder named by TMPDIR, not next to the template by design: both are the
  // same here only because the test made them so.
  EXPECT_EQ(answer.value, folder + "/ptd_chat_overlay_current.html");
  EXPECT_EQ(call(app, "generate_overlay_html", {{"templatePath", folder + "/none"}, {"videoId", "dQw4w9WgXcQ"}}).error,
            "Failed to read template file: No such file or directory");
  EXPECT_EQ(call(app, "generate_overlay_html", {{"templatePath", template_path}}).error,
            "invalid args `videoId` for command `generate_overlay_html`: command generate_overlay_html missing "
            "required key videoId");

  // The environment belongs to the whole process, so later tests would otherwise look for a
  // deleted folder. A variable that was unset is removed again, not left empty.
  if (saved) {
    ::setenv("TMPDIR", previous.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
