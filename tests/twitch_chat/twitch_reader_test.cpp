/*
 * Runs the Twitch reader against a fake IRC server on loopback and checks its handshake, its
 * published messages and how it ends. A start has two steps: begin_start() yields a request, and
 * finish_start() connects if that request is still the current one. Reading goes on in the
 * background, so the tests wait for published messages, closed sockets or an empty
 * running_request() before they compare results.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "chat/published_messages.hpp"
#include "support/fixtures.hpp"
#include "twitch_chat/fake_irc_server.hpp"
#include "twitch_chat/twitch_monitor.hpp"

namespace {

using test::fixture_lines;
using twitch_chat::IrcEndpoint;

// Builds a complete tagged chat line, CRLF included, in which nothing but the text varies.
std::string privmsg(std::string_view text) {
  return "@badges=;color=#1E90FF;display-name=Viewer;emotes=;id=abc;tmi-sent-ts=1712345678123 "
         ":viewer!viewer@viewer.tmi.twitch.tv PRIVMSG #pelmo_live :" +
         std::string(text) + "\r\n";
}

// Gives each test a fresh fake server, while the monitor is the one that belongs to the shared
// app. Members are built in the order declared, so `app` has to stay above `monitor`, whose
// initializer uses it.
class TwitchReader : public ::testing::Test {
 protected:
  IrcEndpoint endpoint() const { return {"127.0.0.1", server.port()}; }

  // A start without its restart delay, which the monitor tests cover.
  bool start(std::string_view channel) {
    const auto request = monitor->begin_start();
    return monitor->finish_start(request, channel, app.handle(), endpoint());
  }

  // A started reader that has sent its handshake.
  std::unique_ptr<test::FakeIrcConnection> connected(std::string_view channel) {
    // Expectations do not stop a helper, so a failed start still returns whatever connection
    // arrived, possibly null. The handshake stays in the connection's buffer for later reads.
    EXPECT_TRUE(start(channel));
    auto connection = server.accept();
    EXPECT_TRUE(connection && connection->read_until("JOIN #"));
    return connection;
  }

  bool reader_gone() {
    // The reader ends on its own time, so its end is polled for.
    return test::eventually([&] { return !monitor->running_request(); });
  }

  test::TestApp& app = test::lasting_app();
  test::FakeIrcServer server;
  std::shared_ptr<twitch_chat::TwitchMonitor> monitor = twitch_chat::twitch_monitor(app.handle());
};

TEST_F(TwitchReader, HandshakeJoinsTheTrimmedLowerCaseChannelAnonymously) {
  // Uses a host name instead of the numeric address of the other tests.
  ASSERT_TRUE(monitor->finish_start(monitor->begin_start(), "  PelmoLive \t", app.handle(),
                                    IrcEndpoint{"localhost", server.port()}));  // the name is looked up
  auto connection = server.accept();
  ASSERT_TRUE(connection);
  const auto sent = connection->read_until("JOIN #pelmolive\r\n");
  ASSERT_TRUE(sent);
  // The match results point into `*sent`, so that string must stay alive while `nick` is used.
  std::smatch nick;
  ASSERT_TRUE(std::regex_match(
      *sent, nick,
      std::regex("CAP REQ :twitch\\.tv/tags twitch\\.tv/commands\r\nNICK justinfan([0-9]+)\r\nJOIN #pelmolive\r\n")))
      << *sent;
  const int number = std::stoi(nick[1]);
  // The number is 10000 plus a remainder below 80000, hence 89999 at most.
  EXPECT_GE(number, 10000);
  EXPECT_LE(number, 89999);
}

TEST_F(TwitchReader, RecordedSessionIsPublishedAndPingAnswered) {
  auto connection = connected("pelmo_live");
  for (const auto& line : fixture_lines("twitch_chat/session.irc")) connection->send(line + "\r\n");
  // The leading line break in the marker makes sure PONG starts a line of its own.
  ASSERT_TRUE(connection->read_until("\r\nPONG :tmi.twitch.tv\r\n"));

  const auto expected = fixture_lines("twitch_chat/session.expected.jsonl");
  // Waiting for the count first keeps the snapshot from being taken halfway through the session.
  ASSERT_TRUE(test::eventually([&] { return test::published_messages(app).size() == expected.size(); }));
  std::vector<std::string> got;
  for (const auto& m : test::published_messages(app)) got.push_back(chat::serialize_chat_message(m));
  test::expect_fixture_snapshot(got, "twitch_chat/session.expected.jsonl");
}

// The reader swaps PING for PONG throughout the line: `PING :PING.example` is answered with `PONG
// :PONG.example`, and `PINGX` with `PONGX`. `PIN` gets no answer, which the exact ending shows,
// since nothing stands between the two PONG lines.
TEST_F(TwitchReader, PingBecomesPongEverywhereInTheLine) {
  auto connection = connected("c");
  connection->send("PING :PING.example\r\nPIN\r\nPINGX\r\n");
  const auto sent = connection->read_until("PONGX\r\n");
  ASSERT_TRUE(sent);
  EXPECT_TRUE(sent->ends_with("JOIN #c\r\nPONG :PONG.example\r\nPONGX\r\n")) << *sent;
}

// The text alone fills three read buffers, so the line must be put together from several reads.
// The second message shows that the reader finds the next line start afterwards.
TEST_F(TwitchReader, ALineLongerThanTheBufferIsReadWhole) {
  auto connection = connected("c");
  const std::string text(3 * twitch_chat::READER_BUFFER_BYTES, 'w');
  connection->send(privmsg(text));
  connection->send(privmsg("after"));
  ASSERT_TRUE(test::eventually([&] { return test::published_messages(app).size() == 2; }));
  EXPECT_EQ(test::published_messages(app)[0].message, text);
  EXPECT_EQ(test::published_messages(app)[1].message, "after");
}

TEST_F(TwitchReader, BytesThatAreNotUtf8EndTheReader) {
  auto connection = connected("c");
  // Both lines go out in one send, so the valid one may already be buffered when the first fails;
  // it still must not be published.
  connection->send(privmsg("\xff\xfe broken") + privmsg("never read"));
  EXPECT_TRUE(connection->wait_closed());
  EXPECT_TRUE(reader_gone());
  EXPECT_TRUE(test::published_messages(app).empty());
}

// No data is on its way, so the stop has to end a reader that is just waiting for input. The
// running request must be gone as soon as stop() returns, without polling.
TEST_F(TwitchReader, AStopOnAQuietChannelClosesTheConnection) {
  auto connection = connected("quiet");
  monitor->stop();
  EXPECT_FALSE(monitor->running_request());
  EXPECT_TRUE(connection->wait_closed());
  connection->send(privmsg("too late"));
  EXPECT_TRUE(test::published_messages(app).empty());
}

TEST_F(TwitchReader, TheServerClosingEndsTheReader) {
  auto connection = connected("c");
  connection->send(privmsg("last words"));
  // The message is awaited before the close, so the end of the reader can be put down to the
  // close.
  ASSERT_TRUE(test::eventually([&] { return test::published_messages(app).size() == 1; }));
  connection->close();
  EXPECT_TRUE(reader_gone());
}

TEST_F(TwitchReader, ALastLineWithoutLineFeedStillCounts) {
  auto connection = connected("c");
  std::string line = privmsg("no line feed");
  // Cuts off the CRLF, so the end of the stream is what completes the line.
  line.resize(line.size() - 2);
  connection->send(line);
  connection->close();
  EXPECT_TRUE(reader_gone());
  // Checked without waiting, which relies on the last message being published before the reader
  // stops counting as running.
  ASSERT_EQ(test::published_messages(app).size(), 1u);
  EXPECT_EQ(test::published_messages(app)[0].message, "no line feed");
}

TEST_F(TwitchReader, ANewStartEndsTheRunningReader) {
  // The first connection is accepted before the second start, so each variable holds the socket
  // its name says.
  auto first = connected("one");
  auto second = connected("two");
  EXPECT_TRUE(first->wait_closed());
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->read_until("JOIN #two\r\n"));
}

// A later begin_start() makes the earlier request stale, so finishing the first one is refused.
// Had it connected all the same, accept() would return that connection first and the JOIN would
// name the wrong channel.
TEST_F(TwitchReader, TwoOverlappingStartsReadOnlyTheSecondChannel) {
  const auto first = monitor->begin_start();
  const auto second = monitor->begin_start();
  EXPECT_FALSE(monitor->finish_start(first, "first", app.handle(), endpoint()));
  EXPECT_TRUE(monitor->finish_start(second, "second", app.handle(), endpoint()));
  EXPECT_EQ(monitor->running_request(), second);
  auto connection = server.accept();
  ASSERT_TRUE(connection);
  EXPECT_TRUE(connection->read_until("JOIN #second\r\n"));
}

// A stop between the two steps cancels the request just as a newer start does.
TEST_F(TwitchReader, AStartOvertakenByAStopStartsNothing) {
  const auto request = monitor->begin_start();
  monitor->stop();
  EXPECT_FALSE(monitor->finish_start(request, "c", app.handle(), endpoint()));
  EXPECT_FALSE(monitor->running_request());
}

TEST_F(TwitchReader, ABlankChannelStartsNothingButStillStopsTheRunningReader) {
  auto connection = connected("c");
  // The ideographic space U+3000 counts as blank too, so trimming is not limited to ASCII.
  EXPECT_FALSE(start(" \t\u3000 "));
  EXPECT_TRUE(connection->wait_closed());
  EXPECT_FALSE(monitor->running_request());
}

TEST_F(TwitchReader, AConnectErrorPrintsOneLineAndEnds) {
  // Capturing starts before the reader does, and the output is fetched after the reader has gone,
  // so its line cannot be missed.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(
      monitor->finish_start(monitor->begin_start(), "c", app.handle(), IrcEndpoint{"127.0.0.1", test::closed_port()}));
  EXPECT_TRUE(reader_gone());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "PTD Twitch Chat: Connect error: Connection refused\n");
}

TEST(TwitchNick, AnonymousNickFromTheClock) {
  using std::chrono::system_clock;
  // A clock before 1970 falls back to the lowest number.
  EXPECT_EQ(twitch_chat::twitch_anon_nick(system_clock::time_point(std::chrono::seconds(-1))), "justinfan10000");
  // 123456789 - 1543 * 80000 = 16789, and 10000 + 16789 = 26789. Whole seconds do not matter,
  // since a billion is a multiple of 80000.
  EXPECT_EQ(
      twitch_chat::twitch_anon_nick(system_clock::time_point(std::chrono::nanoseconds(1'712'345'678'123'456'789))),
      "justinfan26789");  // 10000 + 123456789 mod 80000
  // The largest remainder, 79999, gives the top of the range.
  EXPECT_EQ(twitch_chat::twitch_anon_nick(system_clock::time_point(std::chrono::nanoseconds(79'999))),
            "justinfan89999");
}

TEST(TwitchChannelName, TrimmedAndLowerCased) {
  // Trimming and lower-casing follow Unicode: full-width letters become small but stay full-width,
  // and the no-break space is removed.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"PelmoLive", "pelmolive"},
      {"  Pelmo_Live\t\r\n", "pelmo_live"},
      {"\u3000ＰＥＬＭＯ\u00a0", "ｐｅｌｍｏ"},
      {"ÄÖÜ", "äöü"},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& [name, channel] : cases) EXPECT_EQ(twitch_chat::normalize_channel_name(name), channel) << name;
}

}  // namespace
