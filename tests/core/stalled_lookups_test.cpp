/*
 * Starts eight lookups against a loopback server that trickles its bodies and, while they are
 * pending, checks that a relay client still receives its chat messages and that a file-service
 * call is still answered. The steps build on each other: the server must have seen every lookup
 * before the other work is tried, and no lookup may have ended by the time that work is done.
 * Taking the server down then lets the lookups finish.
 */
#include <gtest/gtest.h>

#include <optional>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "chat/chat_tx.hpp"
#include "chat/published_messages.hpp"
#include "chat/relay_client.hpp"
#include "chat/relay_server.hpp"
#include "core/command_router.hpp"
#include "shell/services/fs_service.hpp"
#include "shell/services/service_router.hpp"
#include "support/hang_guard.hpp"
#include "support/recording_reply.hpp"
#include "youtube/loopback_http_server.hpp"

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;

constexpr int kStalledLookups = 8;
constexpr int kRelayMessages = 20;

chat::ChatMessage message(int n) {
  chat::ChatMessage m;
  m.id = "m" + std::to_string(n);
  m.platform = "twitch";
  m.author_name = "viewer";
  m.message = "line " + std::to_string(n);
  return m;
}

// A relay client on an ephemeral port: connects, then reads every message
// published after it subscribed. Answers how many arrived intact.
int relay_round_trip(test::TestApp& app) {
  // Port 0 lets the system pick a free port, which is read back before the acceptor is moved into
  // the accept loop.
  auto acceptor = chat::bind_chat_relay(app.handle().runtime().executor(), {asio::ip::make_address_v4("127.0.0.1"), 0});
  if (!acceptor) return -1;
  const std::uint16_t port = acceptor->local_endpoint().port();
  // Counted before the client connects, so one receiver more means that this client is subscribed.
  // A message published earlier would not reach it.
  const std::size_t baseline = chat::chat_tx()->receiver_count();
  asio::co_spawn(app.handle().runtime().executor(), chat::accept_chat_relay_clients(std::move(*acceptor)),
                 asio::detached);
  test::RelayClient client(port);
  if (!test::eventually([&] { return chat::chat_tx()->receiver_count() == baseline + 1; })) return -1;
  for (int n = 0; n < kRelayMessages; ++n) chat::publish_chat_message(app.handle(), message(n));
  int received = 0;
  for (int n = 0; n < kRelayMessages; ++n) {
    const auto frame = client.read();
    // Stops at the first missing or differing frame, so a fault in the sixth message gives 5,
    // while a failed set-up gives -1.
    if (!frame || frame->text != chat::serialize_chat_message(message(n))) break;
    ++received;
  }
  return received;
}

TEST(StalledLookups, LeaveTheRelayAndTheFileServiceServed) {
  test::TestApp& app = test::lasting_app();  // a lookup's job may drop the last handle
  std::vector<test::AnswerBox> lookups(kStalledLookups);
  std::optional<ytest::LoopbackHttpServer> slow_server(
      std::in_place, [](const ytest::SeenRequest&) { return ytest::of_kind(ytest::Answer::Kind::trickle_body); });

  for (int i = 0; i < kStalledLookups; ++i) {
    // Even numbers fetch metadata and odd ones detect a live video, four of each, and the two
    // commands name their address argument differently.
    const bool metadata = i % 2 == 0;
    const std::string url = slow_server->url("/stalled/" + std::to_string(i));
    shell::CommandCall call{metadata ? "fetch_youtube_metadata" : "detect_live_video_id",
                            {{metadata ? "url" : "channelUrl", url}},
                            "main",
                            app.handle(),
                            lookups[i].reply()};
    ASSERT_TRUE(core::command_router(call));
  }
  EXPECT_TRUE(test::eventually([&] { return slow_server->requests().size() == kStalledLookups; }))
      << "only " << slow_server->requests().size() << " lookups got under way";

  // A hang here fails the test instead of blocking it.
  const auto relayed = test::returns_within(std::chrono::seconds(20), [&app] { return relay_round_trip(app); });
  ASSERT_TRUE(relayed) << "the relay is not served";
  EXPECT_EQ(*relayed, kRelayMessages);

  const test::TempFifo folder;  // any path of a picked folder will do
  shell::ScopeTable scopes;
  shell::FsAccess access(scopes);
  access.remember_pick(folder.path().parent_path());
  test::AnswerBox exists;
  shell::ServiceCall call;
  call.key = "shell:fs|exists";
  call.service = "fs";
  call.op = "exists";
  call.args = {{"path", folder.path().string()}};
  call.window_label = "main";
  call.caller = {true, "tandrel://localhost/"};
  call.app = app.handle();
  call.reply = exists.reply();
  const shell::ServiceHost host{.fs_access = &access};
  shell::route_service_call(host, std::move(call));
  const auto answer = exists.wait(5000);
  ASSERT_TRUE(answer) << "shell:fs|exists is not answered";
  EXPECT_TRUE(answer->ok) << answer->error;
  EXPECT_EQ(answer->value, true);

  // A lookup that had already ended would not have been holding anything during the checks above.
  for (auto& lookup : lookups) EXPECT_FALSE(lookup.peek()) << "a lookup ended early";
  // The server's end closes the bodies; every lookup then answers.
  slow_server.reset();
  for (auto& lookup : lookups) EXPECT_TRUE(lookup.wait(30'000));
}

}  // namespace
