#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "audio/audio_engine.hpp"
#include "audio/bgm_player.hpp"
#include "audio/bgm_state.hpp"
#include "audio/level_meter.hpp"
#include "core/command_router.hpp"
#include "support/eventually.hpp"
#include "support/recording_reply.hpp"
#include "support/test_app.hpp"

namespace {

using test::eventually;

size_t count_events(test::TestApp& app, const std::string& name) {
  size_t n = 0;
  for (const auto& e : app.events->events()) n += e.name == name;
  return n;
}

// How often a thread of this process has been switched in and out so far.
uint64_t wake_ups_of(const std::filesystem::path& task) {
  std::ifstream status(task / "status");
  uint64_t total = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.find("ctxt_switches:") != std::string::npos) total += std::stoull(line.substr(line.find(':') + 1));
  }
  return total;
}

uint64_t wake_ups_of_process() {
  uint64_t total = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) total += wake_ups_of(task.path());
  return total;
}

// Wake-ups over one second of `count`, which reads a running total.
template <class Count>
uint64_t wake_ups_in_a_second(Count count) {
  const uint64_t before = count();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  return count() - before;
}

TEST(AudioEngine, StartsTheMeterAndThePlayerAndRegistersTheAudioState) {
  test::TestApp app;
  audio::start_audio_engine(app.handle());
  ASSERT_TRUE(app.handle().state<audio::BgmState>());

  // A play sent at once reaches the player: the missing file comes back as an error.
  test::AnswerBox box;
  shell::CommandCall call{
      "play_bgm",
      {{"path", "/no/such/track.mp3"}, {"startSecs", 0}, {"fadeInSecs", 0}, {"volumeDb", 0}, {"repeatOne", false}},
      "main",
      app.handle(),
      box.reply()};
  ASSERT_TRUE(core::command_router(call));
  auto answer = box.wait();
  ASSERT_TRUE(answer && answer->ok && answer->value.is_null());
  EXPECT_TRUE(eventually([&] { return count_events(app, "bgm-play-error") == 1; }));

  // The meter sends one idle frame at position 0 after start: the idle frames
  // after it are equal to it, so none of them has gone out once it rests.
  EXPECT_TRUE(eventually([&] { return count_events(app, "bgm-meter-update") >= 1; }));
  EXPECT_TRUE(eventually([&] { return wake_ups_in_a_second(wake_ups_of_process) < 5u; }, std::chrono::seconds(30)));
  EXPECT_EQ(count_events(app, "bgm-meter-update"), 1u);
  for (const auto& e : app.events->events()) {
    if (e.name == "bgm-meter-update") {
      EXPECT_EQ(e.payload, nlohmann::json({{"l", 0.0}, {"r", 0.0}, {"pos", 0.0}}));
    } else if (e.name == "bgm-play-error") {
      EXPECT_EQ(e.payload, nlohmann::json({{"path", "/no/such/track.mp3"}}));
    }
  }
}

TEST(AudioEngine, AtRestItsThreadsSleep) {
  test::TestApp app;
  audio::start_audio_engine(app.handle());
  ASSERT_TRUE(eventually([&] { return count_events(app, "bgm-meter-update") >= 1; }));
  // Every thread of this test process: the engines of the tests before, their
  // meters and players, the output's threads while one is open; the main
  // thread's own sleep counts once. They rest once the meter's idle ticks and
  // the output's rest delay have passed, later on a busy machine.
  EXPECT_TRUE(eventually([&] { return wake_ups_in_a_second(wake_ups_of_process) < 5u; }, std::chrono::seconds(30)));
}

TEST(MeterThread, SleepsOnceSilentAndTicksAgainWhenATrackStarts) {
  test::TestApp app;
  auto meter = std::make_shared<audio::MeterState>();
  auto tid = std::make_shared<std::atomic<pid_t>>(0);
  std::thread([tid, handle = app.handle(), meter] {
    tid->store(gettid());
    audio::bgm_meter_thread(handle, meter);
  }).detach();
  ASSERT_TRUE(eventually([&] { return count_events(app, "bgm-meter-update") >= 1; }));
  const std::filesystem::path task = "/proc/self/task/" + std::to_string(tid->load());
  EXPECT_TRUE(eventually([&] { return wake_ups_in_a_second([&] { return wake_ups_of(task); }) < 3u; },
                         std::chrono::seconds(30)));

  // What a metering source does when the track's sound comes, then the player's notice.
  {
    std::lock_guard lock(meter->lock);
    meter->left_peak = 0.5f;
    meter->position_secs = 5.0;
  }
  meter->track_started.notify();
  EXPECT_TRUE(eventually([&] {
    for (const auto& e : app.events->events()) {
      if (e.name == "bgm-meter-update" && e.payload["pos"] == 5.0) return true;
    }
    return false;
  }));
}

}  // namespace
