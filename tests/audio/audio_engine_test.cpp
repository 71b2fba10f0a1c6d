#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/audio_engine.hpp"
#include "audio/bgm_state.hpp"
#include "core/command_router.hpp"
#include "support/recording_reply.hpp"
#include "support/test_app.hpp"

namespace {

template <class Pred>
bool eventually(Pred pred) {
  for (int i = 0; i < 500; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

size_t count_events(test::TestApp& app, const std::string& name) {
  size_t n = 0;
  for (const auto& e : app.events->events()) n += e.name == name;
  return n;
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

  // The meter sends 30 idle frames at position 0 after start, then stops.
  EXPECT_TRUE(eventually([&] { return count_events(app, "bgm-meter-update") >= 30; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(count_events(app, "bgm-meter-update"), 30u);
  for (const auto& e : app.events->events()) {
    if (e.name == "bgm-meter-update") {
      EXPECT_EQ(e.payload, nlohmann::json({{"l", 0.0}, {"r", 0.0}, {"pos", 0.0}}));
    } else if (e.name == "bgm-play-error") {
      EXPECT_EQ(e.payload, nlohmann::json({{"path", "/no/such/track.mp3"}}));
    }
  }
}

}  // namespace
