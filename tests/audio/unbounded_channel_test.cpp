/*
 * Checks that four sending threads keep their own order on one receiver, and that send reports
 * failure without a receiver.
 */
#include <gtest/gtest.h>

#include <thread>

#include "audio/unbounded_channel.hpp"

namespace {

using Channel = audio::UnboundedChannel<int>;

TEST(UnboundedChannel, KeepsEachSendersOrderAndEndsWithTheLastSender) {
  auto [tx, rx] = Channel::create();
  std::vector<std::thread> senders;
  for (int s = 0; s < 4; ++s) {
    senders.emplace_back([tx = tx, s] {
      for (int i = 0; i < 1000; ++i) tx.send(s * 1000 + i);
    });
  }
  // Drops this thread's sender. While it lived, recv would keep waiting after the threads had
  // finished, and the loop below would not end.
  tx = Channel::Sender();
  std::vector<int> next(4, 0);
  int received = 0;
  while (auto value = rx.recv()) {
    const int s = *value / 1000;
    EXPECT_EQ(*value % 1000, next[s]++);
    ++received;
  }
  for (auto& t : senders) t.join();
  EXPECT_EQ(received, 4000);
}

TEST(UnboundedChannel, SendingFailsOnceTheReceiverIsGone) {
  auto [tx, rx] = Channel::create();
  EXPECT_TRUE(tx.send(1));
  { auto gone = std::move(rx); }
  EXPECT_FALSE(tx.send(2));
  EXPECT_FALSE(Channel::Sender().send(3));
}

}  // namespace
