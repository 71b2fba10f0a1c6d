/*
 * Checks that LatestEvents keeps one waiting payload per event: offer returns true when a delivery
 * has to be scheduled, and take hands out the newest payload and empties the slot.
 */
#include "shell/latest_events.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using shell::LatestEvents;

TEST(LatestEvents, OneDeliveryPendingAndTheNewestPayloadWins) {
  LatestEvents latest;
  EXPECT_TRUE(latest.offer("meter", "1"));  // schedule
  EXPECT_FALSE(latest.offer("meter", "2"));
  EXPECT_FALSE(latest.offer("meter", "3"));
  EXPECT_TRUE(latest.offer("other", "a"));  // each event has its own slot
  EXPECT_EQ(latest.take("meter"), "3");
  EXPECT_EQ(latest.take("meter"), std::nullopt);  // taken: nothing waits
  EXPECT_TRUE(latest.offer("meter", "4"));        // so the next one schedules again
  EXPECT_EQ(latest.take("meter"), "4");
  EXPECT_EQ(latest.take("other"), "a");
}

TEST(LatestEvents, FromManyThreadsEveryScheduledDeliveryFindsAPayload) {
  LatestEvents latest;
  std::atomic<int> scheduled = 0;
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; i < 1000; ++i) scheduled += latest.offer("meter", std::to_string(t * 1000 + i));
    });
  }
  int taken = 0;
  // The test on taken < 1 keeps the loop going before the first offer lands. The loop may stop
  // while senders still run.
  while (taken < 1 || scheduled.load() > taken) {
    if (latest.take("meter")) ++taken;
  }
  for (auto& sender : senders) sender.join();
  // Nobody takes after the loop, so at most one more offer can have returned true; this take
  // collects its payload.
  if (latest.take("meter")) ++taken;
  EXPECT_EQ(taken, scheduled.load());  // one take per scheduled delivery, none empty-handed
}

}  // namespace
