/*
 * Drives the start and stop commands through the command router and checks what the caller gets
 * back: null on success, or the exact error text when the channel name is missing or has the wrong
 * type. No chat server is needed, since none of these calls gets as far as starting a reader.
 */
#include <gtest/gtest.h>

#include "chat/published_messages.hpp"
#include "core/command_router.hpp"
#include "support/call_command.hpp"
#include "twitch_chat/twitch_monitor.hpp"

namespace {

using nlohmann::json;

test::Answer call(test::TestApp& app, std::string name, json args) {
  return test::call_command(app, std::move(name), std::move(args));
}

// A name of spaces and tabs is a success and not an error, so the missing reader has to be checked
// on the monitor itself.
TEST(TwitchCommands, BlankChannelResolvesNullAndStartsNothing) {
  test::TestApp& app = test::lasting_app();
  const auto answer = call(app, "start_twitch_monitor", {{"channelName", "  \t "}, {"appHandle", 1}});
  EXPECT_TRUE(answer.ok) << answer.error;
  EXPECT_TRUE(answer.value.is_null());
  EXPECT_FALSE(twitch_chat::twitch_monitor(app.handle())->running_request());
}

TEST(TwitchCommands, StopResolvesNullEveryTime) {
  test::TestApp& app = test::lasting_app();
  // The second round stops a monitor that the first has already stopped.
  for (int i = 0; i < 2; ++i) {
    const auto answer = call(app, "stop_twitch_monitor", json::object());
    EXPECT_TRUE(answer.ok);
    EXPECT_TRUE(answer.value.is_null());
  }
}

TEST(TwitchCommands, StartNeedsAChannelName) {
  test::TestApp& app = test::lasting_app();
  EXPECT_EQ(call(app, "start_twitch_monitor", json::object()).error,
            "invalid args `channelName` for command `start_twitch_monitor`: command start_twitch_monitor missing "
            "required key channelName");
  // A key that is present with the wrong type has its own message, which quotes the value.
  EXPECT_EQ(call(app, "start_twitch_monitor", {{"channelName", 5}}).error,
            "invalid args `channelName` for command `start_twitch_monitor`: invalid type: integer `5`, expected a "
            "string");
}

}  // namespace
