#include <gtest/gtest.h>

#include "shell/ipc.hpp"
#include "support/recording_reply.hpp"
#include "support/test_app.hpp"

namespace {

constexpr std::string_view kOrigin = "tandrel://localhost";

TEST(ParseEnvelope, ReadsCommandArgumentsAndAddress) {
  const auto envelope = shell::parse_envelope(R"({"cmd":"greet","args":{"name":"x"},"url":"tandrel://localhost/"})");
  ASSERT_TRUE(envelope);
  EXPECT_EQ(envelope->cmd, "greet");
  EXPECT_EQ(envelope->args, nlohmann::json({{"name", "x"}}));
  EXPECT_EQ(envelope->url, "tandrel://localhost/");
}

TEST(ParseEnvelope, RejectsMalformedMessages) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "invalid IPC message: not JSON"},
      {"{", "invalid IPC message: not JSON"},
      {"[1]", "invalid IPC message: not an object"},
      {R"({"args":{},"url":"x"})", "invalid IPC message: `cmd` must be a string"},
      {R"({"cmd":5,"url":"x"})", "invalid IPC message: `cmd` must be a string"},
      {R"({"cmd":"greet"})", "invalid IPC message: `url` must be a string"},
  };
  for (const auto& [text, error] : cases) {
    const auto envelope = shell::parse_envelope(text);
    ASSERT_FALSE(envelope) << text;
    EXPECT_EQ(envelope.error(), error);
  }
}

TEST(ClassifyCaller, OnlyTheOwnOriginIsLocal) {
  using shell::CallerKind;
  const std::vector<std::pair<std::string, CallerKind>> cases = {
      {"tandrel://localhost", CallerKind::local},
      {"tandrel://localhost/", CallerKind::local},
      {"tandrel://localhost/index.html?x#y", CallerKind::local},
      {"tandrel://localhost.example.com/", CallerKind::remote},
      {"tandrel://localhostx/", CallerKind::remote},
      {"https://www.youtube.com/live_chat?is_popout=1&v=x", CallerKind::remote},
      {"about:blank", CallerKind::remote},
      {"", CallerKind::remote},
  };
  for (const auto& [url, kind] : cases) EXPECT_EQ(shell::classify_caller(url, kOrigin), kind) << url;
}

TEST(RoutePageCall, LocalCallsReachTheRouterAndUnknownNamesAreRefused) {
  test::TestApp app;
  std::vector<std::string> routed;
  shell::CommandRouter router = [&](shell::CommandCall& call) {
    routed.push_back(call.name + "@" + call.window_label);
    if (call.name != "known") return false;
    call.reply.resolve(call.args);
    return true;
  };

  test::AnswerBox known;
  shell::route_page_call({"known", {{"a", 1}}, "tandrel://localhost/"}, shell::CallerKind::local, "main",
                         app.handle(), router, known.reply());
  ASSERT_TRUE(known.peek());
  EXPECT_TRUE(known.peek()->ok);
  EXPECT_EQ(known.peek()->value, nlohmann::json({{"a", 1}}));

  test::AnswerBox unknown;
  shell::route_page_call({"Known", {}, "tandrel://localhost/"}, shell::CallerKind::local, "main", app.handle(),
                         router, unknown.reply());
  ASSERT_TRUE(unknown.peek());
  EXPECT_EQ(unknown.peek()->error, "Command Known not found");

  test::AnswerBox remote;
  shell::route_page_call({"known", {}, "https://www.youtube.com/"}, shell::CallerKind::remote, "youtube-chat-monitor",
                         app.handle(), router, remote.reply());
  ASSERT_TRUE(remote.peek());
  EXPECT_EQ(remote.peek()->error, "Command known not allowed by ACL");
  EXPECT_EQ(routed, (std::vector<std::string>{"known@main", "Known@main"}));
}

TEST(Reply, DroppedUnansweredRejects) {
  test::AnswerBox box;
  { shell::Reply reply = box.reply(); }
  ASSERT_TRUE(box.peek());
  EXPECT_FALSE(box.peek()->ok);
}

}  // namespace
