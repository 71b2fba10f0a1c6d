/*
 * Checks the ring behind the chat channel: its size, what a slow receiver loses, who gets a value,
 * and waking and sending across threads. Most checks use try_recv, whose kind tells a value from
 * an empty ring or a lag.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "chat/broadcast_channel.hpp"
#include "chat/chat_tx.hpp"

namespace {

using Channel = chat::BroadcastChannel<int>;

TEST(BroadcastChannel, CapacityRoundsUpToAPowerOfTwo) {
  EXPECT_EQ(Channel::create(100).first.capacity(), 128u);
  EXPECT_EQ(Channel::create(128).first.capacity(), 128u);
  EXPECT_EQ(Channel::create(1).first.capacity(), 1u);
}

TEST(BroadcastChannel, KeepsAFullRingInOrder) {
  auto [tx, rx] = Channel::create(chat::CHAT_TX_CAPACITY);
  for (int i = 0; i < 128; ++i) ASSERT_EQ(*tx.send(i), 1u);
  for (int i = 0; i < 128; ++i) {
    auto got = rx.try_recv();
    ASSERT_EQ(got.kind, Channel::Received::Kind::value);
    EXPECT_EQ(*got.value, i);
  }
  EXPECT_EQ(rx.try_recv().kind, Channel::Received::Kind::empty);
}

TEST(BroadcastChannel, OneTooManyLosesTheOldestAndReportsTheLag) {
  auto [tx, rx] = Channel::create(chat::CHAT_TX_CAPACITY);
  // 129 values go into 128 slots, so 0 is overwritten. The receiver first learns that it missed
  // one, then continues from 1.
  for (int i = 0; i < 129; ++i) tx.send(i);
  auto lag = rx.try_recv();
  ASSERT_EQ(lag.kind, Channel::Received::Kind::lagged);
  EXPECT_EQ(lag.missed, 1u);
  EXPECT_EQ(*rx.try_recv().value, 1);  // then the second message
  for (int i = 2; i < 129; ++i) EXPECT_EQ(*rx.try_recv().value, i);
  EXPECT_EQ(rx.try_recv().kind, Channel::Received::Kind::empty);
}

TEST(BroadcastChannel, NoReceiverMeansNoDeliveryAndNoReplay) {
  auto tx = Channel::create(8).first;  // the first receiver is gone
  auto failed = tx.send(1);
  ASSERT_FALSE(failed);
  // A failed send hands the value back as its error.
  EXPECT_EQ(failed.error(), 1);
  auto late = tx.subscribe();
  EXPECT_EQ(late.try_recv().kind, Channel::Received::Kind::empty);
  tx.send(2);
  // Subscribing starts after the values already sent: late was there for 2 and gets it, later was
  // not.
  auto later = tx.subscribe();
  EXPECT_EQ(*late.try_recv().value, 2);
  EXPECT_EQ(later.try_recv().kind, Channel::Received::Kind::empty);
}

TEST(BroadcastChannel, EveryReceiverGetsEveryValue) {
  auto [tx, a] = Channel::create(16);
  auto b = tx.subscribe();
  EXPECT_EQ(*tx.send(5), 2u);
  EXPECT_EQ(*a.try_recv().value, 5);
  EXPECT_EQ(*b.try_recv().value, 5);
}

TEST(BroadcastChannel, WakesAWaitingReceiverFromAnotherThread) {
  auto [tx, rx] = Channel::create(16);
  std::promise<void> woken;
  rx.when_ready([&] { woken.set_value(); });
  std::thread sender([&tx] { tx.send(9); });
  // The time limit turns a missed wake-up into a failed check instead of a test that hangs.
  EXPECT_EQ(woken.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
  sender.join();
  EXPECT_EQ(*rx.try_recv().value, 9);
}

TEST(BroadcastChannel, ConcurrentSendersLoseNothing) {
  // The receiver reads only after the senders have joined, so the ring must hold all 4 * 500
  // values; 4096 slots leave no lag to end the loop early.
  auto [tx, rx] = Channel::create(4096);
  std::vector<std::thread> senders;
  for (int s = 0; s < 4; ++s) {
    senders.emplace_back([&tx, s] {
      for (int i = 0; i < 500; ++i) tx.send(s * 1000 + i);
    });
  }
  for (auto& t : senders) t.join();
  std::vector<int> last(4, -1);
  int count = 0;
  for (auto got = rx.try_recv(); got.kind == Channel::Received::Kind::value; got = rx.try_recv(), ++count) {
    const int s = *got.value / 1000;
    // Value 3007 is number 7 of sender 3. This checks order alone; the count below shows that none
    // is lost.
    EXPECT_GT(*got.value % 1000, last[s]);  // each producer keeps its order
    last[s] = *got.value % 1000;
  }
  EXPECT_EQ(count, 2000);
}

}  // namespace
