/*
 * Publishes messages through a test app and compares the two ways out: the events the app recorded
 * and the JSON text sent over the process-wide channel. That channel must be filled before these
 * tests run. A receiver gets only what is sent after it subscribed, so a test subscribes before
 * the messages it wants to see, and drain() then takes what is waiting without blocking.
 */
#include <gtest/gtest.h>

#include <thread>

#include "chat/chat_tx.hpp"
#include "chat/published_messages.hpp"

namespace {

// The id holds producer and number, as in `1-2`, and the name is `p1`, so a test can tell from the
// text who sent it and in what order.
chat::ChatMessage numbered(int producer, int n) {
  chat::ChatMessage m;
  m.id = std::to_string(producer) + "-" + std::to_string(n);
  m.platform = "twitch";
  m.author_name = std::string("p").append(std::to_string(producer));
  m.message = std::string(200, 'x');
  m.timestamp = 1712345678000 + n;
  return m;
}

std::vector<std::string> drain(chat::ChatReceiver& rx) {
  std::vector<std::string> texts;
  for (;;) {
    auto got = rx.try_recv();
    // A lag ends the loop just as an empty channel does, so a receiver that has fallen behind must
    // take its lag with try_recv() before it is drained.
    if (got.kind != chat::ChatChannel::Received::Kind::value) return texts;
    texts.push_back(**got.value);
  }
}

TEST(PublishChatMessage, EmitsTheEventThenSendsTheSameJsonText) {
  test::TestApp app;
  auto rx = chat::chat_tx()->subscribe();
  const chat::ChatMessage m = numbered(1, 1);
  chat::publish_chat_message(app.handle(), m);

  const auto events = app.events->events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "chat-message-received");
  // Parsed JSON compares without regard to key order; the next test compares the bytes.
  EXPECT_EQ(events[0].payload, nlohmann::json::parse(chat::serialize_chat_message(m)));
  EXPECT_EQ(drain(rx), std::vector<std::string>{chat::serialize_chat_message(m)});
}

// The page reads the relay's bytes: keys in the record's order, not sorted,
// and a timestamp beyond 64 bits as its full digits.
TEST(PublishChatMessage, ThePageEventCarriesTheRelayTextByteForByte) {
  test::TestApp app;
  auto rx = chat::chat_tx()->subscribe();
  chat::ChatMessage with_superchat = numbered(2, 1);
  with_superchat.superchat = chat::SuperchatInfo{"¥500", "#00e5ff", "&lt;ok&gt;"};
  chat::ChatMessage far_future = numbered(2, 2);
  // 2^64 is 18446744073709551616, so the sum ends in 623; a 64-bit timestamp would wrap round to
  // 7. The shift needs the wide type as well, as shifting a 64-bit value by 64 is undefined.
  far_future.timestamp = (chat::u128{1} << 64) + 7;
  for (const auto& m : {numbered(2, 0), with_superchat, far_future}) chat::publish_chat_message(app.handle(), m);

  const auto texts = drain(rx);
  const auto events = app.events->events();
  ASSERT_EQ(texts.size(), 3u);
  ASSERT_EQ(events.size(), 3u);
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(events[i].payload_text, texts[i]);
  EXPECT_NE(events[2].payload_text.find("\"timestamp\":18446744073709551623,"), std::string::npos);
}

TEST(PublishChatMessage, WithoutReceiversOnlyTheEventGoesOut) {
  test::TestApp app;
  chat::publish_chat_message(app.handle(), numbered(1, 1));
  EXPECT_EQ(app.events->events().size(), 1u);
  // A receiver made afterwards gets only later messages.
  auto rx = chat::chat_tx()->subscribe();
  chat::publish_chat_message(app.handle(), numbered(1, 2));
  const auto texts = drain(rx);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("\"id\":\"1-2\""), std::string::npos);
}

TEST(PublishChatMessage, AReceiverThatReadsNothingLagsAfter129) {
  test::TestApp app;
  auto rx = chat::chat_tx()->subscribe();
  // Numbers 0 to 128 go into 128 slots, so number 0 is overwritten. The receiver first hears of
  // one missed message and then reads 1 to 128.
  for (int n = 0; n < 129; ++n) chat::publish_chat_message(app.handle(), numbered(1, n));
  const auto lag = rx.try_recv();
  ASSERT_EQ(lag.kind, chat::ChatChannel::Received::Kind::lagged);
  EXPECT_EQ(lag.missed, 1u);
  const auto texts = drain(rx);
  ASSERT_EQ(texts.size(), 128u);
  EXPECT_NE(texts[0].find("\"id\":\"1-1\""), std::string::npos);
  EXPECT_EQ(app.events->events().size(), 129u);  // the page got every one
}

TEST(PublishChatMessage, ProducersOnSeveralThreadsLoseNothing) {
  test::TestApp app;
  auto rx = chat::chat_tx()->subscribe();
  constexpr int kEach = 40;  // together below the ring's 128
  std::vector<std::thread> producers;
  for (int p = 0; p < 3; ++p) {
    producers.emplace_back([&, p] {
      for (int n = 0; n < kEach; ++n) chat::publish_chat_message(app.handle(), numbered(p, n));
    });
  }
  // All producers must have ended before the drain, which stops at the first moment the channel is
  // empty.
  for (auto& t : producers) t.join();

  std::vector<std::vector<std::string>> per_producer(3);
  for (const auto& text : drain(rx)) {
    const auto m = chat::decode_chat_message(nlohmann::json::parse(text));
    ASSERT_TRUE(m);
    // `p2` gives index 2. Only one digit is read, so this holds for at most ten producers.
    per_producer[m->author_name[1] - '0'].push_back(m->id);
  }
  for (int p = 0; p < 3; ++p) {
    ASSERT_EQ(per_producer[p].size(), static_cast<size_t>(kEach));
    // Messages of different producers may mix in any order, but those of one producer must keep
    // theirs.
    for (int n = 0; n < kEach; ++n) EXPECT_EQ(per_producer[p][n], std::to_string(p) + "-" + std::to_string(n));
  }
  EXPECT_EQ(test::published_messages(app).size(), 3u * kEach);
}

}  // namespace
