#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "audio/level_meter.hpp"
#include "audio/meter_source.hpp"
#include "audio/source_adaptors.hpp"
#include "audio_fixtures.hpp"

namespace {

using audio::METER_IDLE_FRAMES;
using audio::METER_START_GRACE_TICKS;
using audio::MeterReporter;
using audio::MeterRest;
using audio::MeterSource;
using audio::MeterState;

std::vector<float> frames_of(size_t frames, std::vector<float> one_frame) {
  std::vector<float> out;
  for (size_t i = 0; i < frames; ++i) out.insert(out.end(), one_frame.begin(), one_frame.end());
  return out;
}

MeterSource meter_over(std::vector<float> samples, uint16_t channels, uint32_t rate, std::shared_ptr<MeterState> meter,
                       double start_secs = 0.0) {
  return MeterSource(std::make_unique<test::MemorySource>(std::move(samples), channels, rate), std::move(meter),
                     start_secs);
}

TEST(MeterLevel, PeaksBecomeLevels) {
  const std::vector<std::pair<float, float>> cases = {{1.0f, 100.0f},   {0.5f, 57.435f}, {0.1f, 15.849f},
                                                      {0.01f, 2.5119f}, {0.0f, 0.0f},    {4.0f, 100.0f}};
  for (const auto& [peak, level] : cases) {
    auto meter = std::make_shared<MeterState>();
    meter->left_peak = peak;
    meter->right_peak = peak;
    const auto frame = MeterReporter().next_frame(*meter);
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->l, level, 0.001f) << peak;
    EXPECT_NEAR(frame->r, level, 0.001f) << peak;
  }
}

TEST(MeterSource, StereoPeaksPerSideAndPositionInFrames) {
  auto meter = std::make_shared<MeterState>();
  auto source = meter_over({0.2f, -0.9f, -0.5f, 0.1f, NAN, 0.3f}, 2, 4, meter);
  float out[6];
  ASSERT_EQ(source.read(out, 3), 3u);
  EXPECT_FLOAT_EQ(out[1], -0.9f);  // passed on unchanged
  EXPECT_FLOAT_EQ(meter->left_peak, 0.5f);
  EXPECT_FLOAT_EQ(meter->right_peak, 0.9f);
  EXPECT_DOUBLE_EQ(meter->position_secs, 0.75);
  EXPECT_EQ(source.read(out, 3), 0u);
  EXPECT_DOUBLE_EQ(meter->position_secs, 0.75);
}

TEST(MeterSource, MonoAndSixChannelsFeedTheLeftSideOnly) {
  for (const uint16_t channels : {1, 6}) {
    auto meter = std::make_shared<MeterState>();
    std::vector<float> one_frame(channels, 0.25f);
    one_frame.back() = -0.75f;
    auto source = meter_over(frames_of(100, one_frame), channels, 100, meter);
    const auto all = test::drain(source, 1000);
    EXPECT_EQ(all.size(), 100u * channels);
    EXPECT_FLOAT_EQ(meter->left_peak, 0.75f) << channels;
    EXPECT_EQ(meter->right_peak, 0.0f) << channels;
    EXPECT_DOUBLE_EQ(meter->position_secs, 1.0) << channels;  // 100 frames at 100 Hz
    const auto frame = MeterReporter().next_frame(*meter);
    EXPECT_EQ(frame->r, 0.0f);
  }
}

TEST(MeterSource, CountsFromTheStartOffset) {
  auto meter = std::make_shared<MeterState>();
  auto source = meter_over(frames_of(441, {0.1f, 0.1f}), 2, 44100, meter, 10.0);
  float out[2];
  source.read(out, 1);
  EXPECT_GT(meter->position_secs, 10.0);
  // 882,000 samples before the first frame (10 s of two channels at 44.1 kHz), then its two.
  EXPECT_DOUBLE_EQ(meter->position_secs, 441001.0 / 44100.0);
}

TEST(MeterSource, ContentionLeavesSamplesUnmeteredButCounted) {
  auto meter = std::make_shared<MeterState>();
  auto source = meter_over(frames_of(200, {0.5f}), 1, 100, meter);
  float out[100];
  {
    std::lock_guard held(meter->lock);
    size_t got = 0;
    std::thread([&] { got = source.read(out, 100); }).join();  // as the callback thread would
    ASSERT_EQ(got, 100u);
  }
  EXPECT_EQ(meter->left_peak, 0.0f);
  EXPECT_EQ(meter->position_secs, 0.0);
  source.read(out, 50);
  EXPECT_DOUBLE_EQ(meter->position_secs, 1.5);
}

TEST(MeterSource, KeepsCountingAcrossRepeatPasses) {
  auto meter = std::make_shared<MeterState>();
  // 60 s at 100 Hz, repeated: half a second into the second pass.
  auto inner = std::make_unique<test::MemorySource>(frames_of(6000, {0.2f}), 1, 100);
  MeterSource source(std::make_unique<audio::RepeatSource>(std::move(inner), 6000), meter, 0.0);
  test::drain(source, 6050);
  EXPECT_NEAR(meter->position_secs, 60.5, 1e-9);
}

TEST(MeterSource, CountedAsPlayingUntilItRunsOutOrGoes) {
  auto meter = std::make_shared<MeterState>();
  {
    MeterSource source(std::make_unique<test::MemorySource>(frames_of(100, {0.2f}), 1, 100), meter, 0.0);
    EXPECT_EQ(meter->sources_playing.load(), 1u);
    test::drain(source, 60);
    EXPECT_EQ(meter->sources_playing.load(), 1u);
    test::drain(source, 60);  // the short read
    EXPECT_EQ(meter->sources_playing.load(), 0u);
  }
  EXPECT_EQ(meter->sources_playing.load(), 0u);  // not counted off twice
  {
    MeterSource stopped(std::make_unique<test::MemorySource>(frames_of(100, {0.2f}), 1, 100), meter, 0.0);
    EXPECT_EQ(meter->sources_playing.load(), 1u);
  }
  EXPECT_EQ(meter->sources_playing.load(), 0u);  // dropped from the sink before its end
}

TEST(MeterReporter, ThirtyIdleFramesThenSilenceUntilSoundReturns) {
  MeterState meter;
  meter.position_secs = 42.0;
  MeterReporter reporter;
  const auto first = reporter.next_frame(meter);  // the position moved: active
  ASSERT_TRUE(first);
  EXPECT_EQ(first->pos, 42.0);
  int emitted = 0;
  for (int i = 0; i < 100; ++i) {
    if (auto frame = reporter.next_frame(meter)) {
      ++emitted;
      EXPECT_EQ(frame->l, 0.0f);
      EXPECT_EQ(frame->pos, 42.0);
    }
  }
  EXPECT_EQ(emitted, 30);
  meter.left_peak = 0.5f;
  EXPECT_TRUE(reporter.next_frame(meter));
  EXPECT_TRUE(reporter.next_frame(meter));  // idle again, the count starts over
}

// Only the tick at which the last source went is an end: a gap in the sound
// (the sound server takes it in bursts) is none, nor are the ticks after.
TEST(SoundEnd, TheTickAtWhichTheLastSourceWent) {
  audio::SoundEnd end;
  std::vector<int> ended;
  const std::vector<uint32_t> playing = {0, 0, 1, 1, 1, 2, 1, 0, 0, 0, 1, 0};
  for (std::size_t tick = 0; tick < playing.size(); ++tick)
    if (end.ended(playing[tick])) ended.push_back(static_cast<int>(tick));
  EXPECT_EQ(ended, (std::vector<int>{7, 11}));
}

TEST(MeterReporter, AtStartThirtyFramesAtPositionZero) {
  MeterState meter;
  MeterReporter reporter;
  int emitted = 0;
  for (int i = 0; i < 40; ++i) emitted += reporter.next_frame(meter).has_value();
  EXPECT_EQ(emitted, 30);
}

TEST(MeterReporter, AHeldLockGivesAZeroFrameAndKeepsThePeaks) {
  MeterState meter;
  meter.left_peak = 1.0f;
  meter.right_peak = 0.5f;
  meter.position_secs = 3.0;
  MeterReporter reporter;
  std::optional<audio::BgmMeterUpdate> blocked;
  {
    std::lock_guard held(meter.lock);
    // try_lock from the owning thread is undefined, so ask from another one.
    std::thread([&] { blocked = reporter.next_frame(meter); }).join();
  }
  ASSERT_TRUE(blocked);
  EXPECT_EQ(audio::to_json(*blocked), nlohmann::json({{"l", 0.0}, {"r", 0.0}, {"pos", 0.0}}));
  const auto next = reporter.next_frame(meter);
  ASSERT_TRUE(next);
  EXPECT_FLOAT_EQ(next->l, 100.0f);
  EXPECT_NEAR(next->r, 57.435f, 0.001f);
  EXPECT_EQ(next->pos, 3.0);
  EXPECT_EQ(meter.left_peak, 0.0f);  // read and reset
}

// Ticks until the thread may sleep, for a track whose sound reaches the
// meter after `quiet_ticks` and then lasts `sound_ticks`.
uint32_t ticks_until_sleep(uint32_t quiet_ticks, uint32_t sound_ticks, uint32_t stall_ticks = 0) {
  MeterState meter;
  MeterReporter reporter;
  MeterRest rest;
  for (uint32_t i = 0; i <= METER_IDLE_FRAMES; ++i) (void)reporter.next_frame(meter);  // at rest
  rest.woken();
  for (uint32_t tick = 1; tick < 100000; ++tick) {
    // The sound comes after `quiet_ticks`; its source plays on through a stall of `stall_ticks` in the middle.
    const uint32_t stall_from = quiet_ticks + sound_ticks / 2;
    const bool stalled = tick > stall_from && tick <= stall_from + stall_ticks;
    const uint32_t end = quiet_ticks + sound_ticks + stall_ticks;
    if (tick > quiet_ticks && tick <= end && !stalled) meter.left_peak = 0.5f;
    (void)reporter.next_frame(meter);
    const uint32_t playing = tick > quiet_ticks && tick <= end ? 1 : 0;
    if (rest.may_sleep(reporter.silent(), playing)) return tick;
  }
  return 0;
}

TEST(MeterRest, WaitsForASlowStartThenSleepsAfterTheIdleFrames) {
  struct Case {
    uint32_t quiet_ticks;
    uint32_t sound_ticks;
    uint32_t sleeps_at;
    uint32_t stall_ticks = 0;
  };
  const Case cases[] = {
      {0, 100, 100 + METER_IDLE_FRAMES + 1},   // sound at once
      {100, 50, 150 + METER_IDLE_FRAMES + 1},  // an output that opened late (1.6 s)
      {METER_START_GRACE_TICKS - 1, 10, METER_START_GRACE_TICKS + 9 + METER_IDLE_FRAMES + 1},
      {100000, 0, METER_START_GRACE_TICKS + 1},  // no sound ever: the grace runs out
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ticks_until_sleep(c.quiet_ticks, c.sound_ticks), c.sleeps_at)
        << "quiet " << c.quiet_ticks << ", sound " << c.sound_ticks;
  }
}

TEST(MeterRest, AtStartUpSleepsAfterTheFramesAtPositionZero) {
  MeterState meter;
  MeterReporter reporter;
  MeterRest rest;
  uint32_t tick = 0;
  while (tick < 1000) {
    ++tick;
    (void)reporter.next_frame(meter);
    if (rest.may_sleep(reporter.silent(), 0)) break;
  }
  EXPECT_EQ(tick, METER_IDLE_FRAMES + 1);
}

}  // namespace
