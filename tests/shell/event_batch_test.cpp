#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "shell/event_batch.hpp"

namespace {

using shell::DeliveryPace;
using shell::EventBatch;
using shell::PendingEvent;

TEST(EventBatch, OnlyTheFirstAddOfABatchSchedulesItsDelivery) {
  EventBatch batch;
  EXPECT_TRUE(batch.add("a", "1"));
  EXPECT_FALSE(batch.add("b", "2"));
  const auto taken = batch.take();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].name, "a");
  EXPECT_EQ(taken[1].payload_json, "2");
  EXPECT_TRUE(batch.take().empty());
  EXPECT_TRUE(batch.add("c", "3"));
}

// Events from several threads: each delivered once, each thread's in order,
// and every event arrives with a take scheduled at or after its add.
TEST(EventBatch, EveryEventFromManyThreadsIsTakenOnceInItsThreadsOrder) {
  EventBatch batch;
  constexpr int kThreads = 4;
  constexpr int kEach = 5000;
  std::atomic<int> scheduled{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        if (batch.add(std::to_string(t), std::to_string(i))) scheduled.fetch_add(1);
    });
  std::vector<PendingEvent> taken;
  int takes = 0;
  const auto take_scheduled = [&] {
    for (; takes < scheduled.load(); ++takes)
      for (auto& event : batch.take()) taken.push_back(std::move(event));
  };
  while (taken.size() < kThreads * kEach) take_scheduled();
  for (auto& thread : threads) thread.join();
  take_scheduled();
  std::vector<int> next(kThreads, 0);
  for (const auto& event : taken) EXPECT_EQ(std::stoi(event.payload_json), next[std::stoi(event.name)]++);
  EXPECT_EQ(next, std::vector<int>(kThreads, kEach));
}

TEST(EventBatchJson, CarriesEachNameAndPayloadAsAStringInOrder) {
  const PendingEvent first{"chat-message-received", R"({"__proto__":1,"t":"</script>"})"};
  const PendingEvent second{"other", "[\"\xff\"]"};
  EXPECT_EQ(shell::event_batch_json({&first, &second}),
            R"([["chat-message-received","{\"__proto__\":1,\"t\":\"</script>\"}"],["other","[\"�\"]"]])");
}

// Times in milliseconds after a start: each case is a sequence of batches
// ready at a time, each delivered once its wait is over.
struct PaceCase {
  const char* name;
  std::vector<int> ready;
  std::vector<int> delivered;
};

class DeliveryPaceCases : public testing::TestWithParam<PaceCase> {};

TEST_P(DeliveryPaceCases, DeliversEachBatchAtLeastThePeriodAfterTheLast) {
  const auto start = DeliveryPace::Clock::now();
  const auto at = [&](int ms) { return start + std::chrono::milliseconds{ms}; };
  DeliveryPace pace(std::chrono::milliseconds{50});
  std::vector<int> delivered;
  for (int ready : GetParam().ready) {
    const int when = ready + static_cast<int>(pace.wait(at(ready)).count());
    pace.delivered(at(when));
    delivered.push_back(when);
  }
  EXPECT_EQ(delivered, GetParam().delivered);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeliveryPaceCases,
                         testing::Values(PaceCase{"FirstAtOnce", {0}, {0}},
                                         PaceCase{"QuietSpellsAtOnce", {0, 50, 200}, {0, 50, 200}},
                                         PaceCase{"FloodAtThePeriod", {0, 1, 51, 101}, {0, 50, 100, 150}},
                                         PaceCase{"WithinAPeriodWaitsTheRest", {0, 30, 120}, {0, 50, 120}}),
                         [](const testing::TestParamInfo<PaceCase>& info) { return info.param.name; });

}  // namespace
