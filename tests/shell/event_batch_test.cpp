#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "shell/event_batch.hpp"

namespace {

using shell::DeliveryPace;
using shell::EventBatch;
using shell::PacedDelivery;
using shell::PendingEvent;

// While the taker keeps its turn, adds schedule nothing; a turn that finds
// nothing ends it, and the next add schedules again.
TEST(EventBatch, ATakeInTurnKeepsTheTurnUntilItFindsNothing) {
  EventBatch batch;
  EXPECT_TRUE(batch.add("a", "1"));
  ASSERT_EQ(batch.take_in_turn().size(), 1u);
  EXPECT_FALSE(batch.add("b", "2"));  // the next turn takes it
  EXPECT_FALSE(batch.add("c", "3"));
  const auto taken = batch.take_in_turn();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].name, "b");
  EXPECT_EQ(taken[1].name, "c");
  EXPECT_TRUE(batch.take_in_turn().empty());
  EXPECT_TRUE(batch.add("d", "4"));
}

// Events from several threads: each delivered once and each thread's in
// order, and an add schedules a take only while no turn is running.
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
  int turns_ended = 0;
  int turns_started = 0;
  // A scheduled take starts a turn, which goes on until a take finds nothing.
  while (taken.size() < kThreads * kEach) {
    if (turns_started == scheduled.load()) continue;
    ++turns_started;
    for (auto events = batch.take_in_turn(); !events.empty(); events = batch.take_in_turn())
      for (auto& event : events) taken.push_back(std::move(event));
    ++turns_ended;
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(scheduled.load(), turns_ended);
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

// A UI thread on a clock of its own: tasks for soon run at the time they were
// asked at, those for after once their delay is over, each in its turn.
class FakeUiThread {
 public:
  using Clock = PacedDelivery::Clock;
  PacedDelivery::Schedule schedule() {
    return {[this](std::function<void()> task) {
              tasks_.push_back({now_, next_++, std::move(task)});
            },
            [this](std::chrono::milliseconds delay, std::function<void()> task) {
              tasks_.push_back({now_ + delay, next_++, std::move(task)});
            },
            [this] { return now_; }};
  }
  Clock::time_point now() const { return now_; }
  // Runs every task due up to `until` in the order of their times, the clock at each one's.
  void run_until(Clock::time_point until) {
    for (;;) {
      const auto due = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
      });
      if (due == tasks_.end() || due->at > until) break;
      now_ = due->at;
      auto task = std::move(due->fn);
      tasks_.erase(due);
      task();
    }
    now_ = until;
  }

 private:
  struct Task {
    Clock::time_point at;
    int order;
    std::function<void()> fn;
  };
  Clock::time_point now_ = Clock::now();
  int next_ = 0;
  std::vector<Task> tasks_;
};

struct Delivery {
  PacedDelivery::Clock::time_point at;
  std::vector<PendingEvent> batch;
};

// The music meter's stream: a frame every 16 ms for two seconds, then a
// quiet spell and one more frame.
TEST(PacedDelivery, AMeterStreamGoesInBatchesAtThePeriodWithEveryFrameInOrder) {
  using std::chrono::milliseconds;
  FakeUiThread ui;
  const auto start = ui.now();
  std::vector<Delivery> deliveries;
  std::vector<PacedDelivery::Clock::time_point> added;
  PacedDelivery paced(milliseconds{50}, ui.schedule(), [&](const std::vector<PendingEvent>& batch) {
    deliveries.push_back({ui.now(), batch});
  });
  for (int i = 0; i < 125; ++i) {
    ui.run_until(start + milliseconds{16 * i});
    added.push_back(ui.now());
    paced.add("bgm-meter-update", std::to_string(i));
  }
  ui.run_until(start + milliseconds{2500});
  added.push_back(ui.now());
  paced.add("bgm-meter-update", "125");
  ui.run_until(start + milliseconds{2600});

  std::vector<int> frames;
  for (const Delivery& delivery : deliveries) {
    EXPECT_FALSE(delivery.batch.empty());
    for (const PendingEvent& event : delivery.batch) {
      EXPECT_EQ(event.name, "bgm-meter-update");
      const int frame = std::stoi(event.payload_json);
      EXPECT_LE(delivery.at - added[frame], milliseconds{50}) << "frame " << frame << " waited too long";
      frames.push_back(frame);
    }
  }
  std::vector<int> every(126);
  for (int i = 0; i < 126; ++i) every[i] = i;
  EXPECT_EQ(frames, every);  // none lost, none twice, in order
  ASSERT_GE(deliveries.size(), 2u);
  EXPECT_EQ(deliveries.front().at, start);  // the first after a quiet spell at once
  EXPECT_EQ(deliveries.back().at, added.back());
  for (std::size_t i = 1; i < deliveries.size(); ++i)
    EXPECT_GE(deliveries[i].at - deliveries[i - 1].at, milliseconds{50});
  // Two seconds of 62.5 frames a second as about 20 scripts a second.
  EXPECT_LE(deliveries.size(), 2000u / 50 + 2);
  EXPECT_GE(deliveries.size(), 2000u / 50 - 2);
}

// A listener that asks for the stream less often slows its deliveries from
// the next turn on, and asking again as often brings the pace back.
TEST(PacedDelivery, FollowsThePeriodInForceAtEachTurn) {
  using std::chrono::milliseconds;
  FakeUiThread ui;
  const auto start = ui.now();
  milliseconds period{100};
  std::vector<PacedDelivery::Clock::time_point> delivered;
  PacedDelivery paced([&] { return period; }, ui.schedule(),
                      [&](const std::vector<PendingEvent>&) { delivered.push_back(ui.now()); });
  const auto stream_until = [&](int from_ms, int until_ms) {
    for (int t = from_ms; t < until_ms; t += 16) {
      ui.run_until(start + milliseconds{t});
      paced.add("bgm-meter-update", "{}");
    }
  };
  stream_until(0, 1000);
  period = milliseconds{500};
  stream_until(1000, 3000);
  period = milliseconds{100};
  stream_until(3000, 4000);
  ui.run_until(start + milliseconds{4500});

  const auto gaps_between = [&](int from_ms, int until_ms) {
    std::vector<milliseconds> gaps;
    for (std::size_t i = 1; i < delivered.size(); ++i) {
      if (delivered[i - 1] >= start + milliseconds{from_ms} && delivered[i] <= start + milliseconds{until_ms})
        gaps.push_back(std::chrono::duration_cast<milliseconds>(delivered[i] - delivered[i - 1]));
    }
    return gaps;
  };
  for (const auto& [from, until, gap] : {std::tuple{0, 1000, 100}, {1200, 3000, 500}, {3600, 4000, 100}}) {
    const auto gaps = gaps_between(from, until);
    ASSERT_FALSE(gaps.empty()) << from << ".." << until;
    for (const milliseconds g : gaps) EXPECT_EQ(g, milliseconds{gap}) << from << ".." << until;
  }
}

// Frames paced half a second apart; the end of the stream goes at once with
// every frame before it, and the turn already scheduled goes on as it would.
TEST(PacedDelivery, AnEventAtOnceGoesWithEverythingBeforeIt) {
  using std::chrono::milliseconds;
  FakeUiThread ui;
  const auto start = ui.now();
  std::vector<Delivery> deliveries;
  PacedDelivery paced(milliseconds{500}, ui.schedule(), [&](const std::vector<PendingEvent>& batch) {
    deliveries.push_back({ui.now(), batch});
  });
  int frame = 0;
  for (int t = 0; t <= 700; t += 16, ++frame) {
    ui.run_until(start + milliseconds{t});
    paced.add("bgm-meter-update", std::to_string(frame));
  }
  ui.run_until(start + milliseconds{716});
  paced.add("bgm-meter-update", std::to_string(frame++), true);  // the end, 216 ms into a turn
  ui.run_until(start + milliseconds{732});
  paced.add("bgm-meter-update", std::to_string(frame++));
  ui.run_until(start + milliseconds{2000});

  ASSERT_EQ(deliveries.size(), 4u);
  EXPECT_EQ(deliveries[0].at, start);
  EXPECT_EQ(deliveries[1].at, start + milliseconds{500});
  EXPECT_EQ(deliveries[2].at, start + milliseconds{716});
  EXPECT_EQ(deliveries[2].batch.back().payload_json, std::to_string(frame - 2));
  EXPECT_EQ(deliveries[3].at, start + milliseconds{1000});  // the scheduled turn, with what came after
  EXPECT_EQ(deliveries[3].batch.size(), 1u);
  std::vector<int> frames;
  for (const Delivery& delivery : deliveries)
    for (const PendingEvent& event : delivery.batch) frames.push_back(std::stoi(event.payload_json));
  std::vector<int> every(frame);
  for (int i = 0; i < frame; ++i) every[i] = i;
  EXPECT_EQ(frames, every);  // none lost, none twice, in order
}

}  // namespace
