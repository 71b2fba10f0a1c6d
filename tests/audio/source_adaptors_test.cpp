/*
 * Reads the source adaptors through test::drain and checks exact samples for the fade-in ramp,
 * endless repetition and frame skipping. The counting helper numbers frames from one, so a sample
 * tells which source frame it came from, and a lost or doubled frame shows as a wrong number.
 */
#include <gtest/gtest.h>

#include "audio/source_adaptors.hpp"
#include "audio_fixtures.hpp"

namespace {

using audio::FadeInSource;
using audio::RepeatSource;

// Frame i holds i + 1 on every channel.
std::unique_ptr<test::MemorySource> counting(size_t frames, uint16_t channels, uint32_t rate = 100) {
  std::vector<float> samples;
  for (size_t i = 0; i < frames; ++i) samples.insert(samples.end(), channels, static_cast<float>(i + 1));
  return std::make_unique<test::MemorySource>(std::move(samples), channels, rate);
}

TEST(FadeInSource, GainRisesLinearlyFromZeroToOne) {
  FadeInSource fade(std::make_unique<test::MemorySource>(std::vector<float>(2 * 100, 1.0f), 2, 100), 0.5);
  const auto out = test::drain(fade, 1000, 7);  // odd blocks: the ramp spans reads
  ASSERT_EQ(out.size(), 200u);
  for (size_t frame = 0; frame < 100; ++frame) {
    // Half a second at 100 Hz is a ramp of 50 frames: frame 10 has gain 0.2, and frame 50 is the
    // first at full level.
    const float gain = frame < 50 ? static_cast<float>(frame) / 50.0f : 1.0f;
    EXPECT_FLOAT_EQ(out[2 * frame], gain) << frame;
    EXPECT_FLOAT_EQ(out[2 * frame + 1], gain) << frame;
  }
}

TEST(RepeatSource, ReplaysTheFirstPassWithoutEnd) {
  RepeatSource repeat(counting(5000, 2), 5000);
  const auto out = test::drain(repeat, 12345, 999);
  ASSERT_EQ(out.size(), 12345u * 2);
  // 12345 frames are two passes of 5000 and 2345 frames of a third; frame 5000 holds 1 again.
  for (size_t frame = 0; frame < 12345; ++frame) ASSERT_EQ(out[2 * frame], static_cast<float>(frame % 5000 + 1));
}

TEST(RepeatSource, ShortSourcesRepeatFromTheBlockReadAhead) {
  RepeatSource repeat(counting(3, 1), 3);
  EXPECT_EQ(test::drain(repeat, 8), (std::vector<float>{1, 2, 3, 1, 2, 3, 1, 2}));
}

TEST(RepeatSource, AnEmptySourceEndsAndReports44100HzMono) {
  RepeatSource repeat(counting(0, 2, 48000), 0);
  // The source was built with 48000 Hz and two channels, but having no frames it does not pass
  // them on.
  EXPECT_EQ(repeat.sample_rate(), 44100u);
  EXPECT_EQ(repeat.channels(), 1u);
  float out[8];
  EXPECT_EQ(repeat.read(out, 4), 0u);
}

TEST(RepeatSource, BeyondItsRoomTheFirstPassPlaysWholeAndLaterPassesReplayTheKeptFrames) {
  RepeatSource repeat(counting(5000, 1), 4096);
  const auto out = test::drain(repeat, 5000 + 4096 + 10);
  for (size_t i = 0; i < 5000; ++i) ASSERT_EQ(out[i], static_cast<float>(i + 1));
  // Later passes wrap at the 4096 frames kept, so frames 4097 to 5000 are heard once.
  for (size_t i = 0; i < 4096 + 10; ++i) ASSERT_EQ(out[5000 + i], static_cast<float>(i % 4096 + 1));
}

TEST(SkipFrames, DiscardsWhenTheSourceCannotSeek) {
  auto source = counting(100, 2);
  audio::skip_frames(*source, 40);
  EXPECT_EQ(test::drain(*source, 2), (std::vector<float>{41, 41, 42, 42}));
  audio::skip_frames(*source, 1000);  // past the end: an empty source, no error
  EXPECT_TRUE(test::drain(*source, 10).empty());
}

}  // namespace
