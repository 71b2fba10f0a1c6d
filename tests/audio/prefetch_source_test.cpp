#include "audio/prefetch_source.hpp"

#include "audio/meter_source.hpp"
#include "audio/sink_mixer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "audio_fixtures.hpp"

namespace {

using audio::PrefetchSource;

// Two channels whose samples count up from 1, so order, losses and silence show.
std::unique_ptr<test::MemorySource> counting(size_t frames) {
  std::vector<float> samples(frames * 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i + 1);
  return std::make_unique<test::MemorySource>(std::move(samples), 2, 1000);
}

void expect_counting(const std::vector<float>& got, size_t frames) {
  ASSERT_EQ(got.size(), frames * 2);
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], static_cast<float>(i + 1)) << i;
}

TEST(PrefetchSource, PassesEveryFrameInOrderAcrossTheRingsWrapThenEnds) {
  struct Case {
    size_t frames, capacity, prime, block;
  };
  const std::vector<Case> cases = {
      {20000, 4096, 1000, 1000},  // many wraps, reads that straddle the wrap
      {20000, 5000, 0, 333},      // nothing primed
      {3000, 4096, 10000, 700},   // all of it primed, the end already seen
      {0, 4096, 4096, 100},       // an empty source
  };
  for (const auto& c : cases) {
    PrefetchSource source(counting(c.frames), c.capacity, c.prime);
    EXPECT_EQ(source.channels(), 2);
    EXPECT_EQ(source.sample_rate(), 1000u);
    EXPECT_EQ(source.length_frames(), c.frames);
    expect_counting(test::drain(source, c.frames + 10000, c.block), c.frames);  // drain refills before each read
    EXPECT_EQ(source.underrun_frames(), 0u) << c.frames << " " << c.capacity;
    EXPECT_FALSE(source.refill());
  }
}

TEST(PrefetchSource, ARingRunDryPlaysSilenceAndLosesNoFrame) {
  PrefetchSource source(counting(10000), 4096, 1500);
  std::vector<float> out(2000 * 2, -1.0f);
  ASSERT_EQ(source.read(out.data(), 2000), 2000u);  // not the end: padded to the full count
  for (size_t i = 0; i < 1500 * 2; ++i) ASSERT_EQ(out[i], static_cast<float>(i + 1));
  for (size_t i = 1500 * 2; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f);
  EXPECT_EQ(source.underrun_frames(), 500u);
  std::vector<float> rest = test::drain(source, 20000);
  ASSERT_EQ(rest.size(), 8500u * 2);
  for (size_t i = 0; i < rest.size(); ++i) ASSERT_EQ(rest[i], static_cast<float>(i + 1 + 1500 * 2)) << i;
}

TEST(PrefetchSource, OneThreadFillsWhileAnotherReads) {
  constexpr size_t kFrames = 200000;
  PrefetchSource source(counting(kFrames), 4096, 0);
  std::atomic<bool> stop{false};
  std::thread filler([&] {
    while (!stop.load() && source.refill()) std::this_thread::yield();
  });
  std::vector<float> got;
  std::vector<float> block(256 * 2);
  for (;;) {
    const size_t n = source.read(block.data(), 256);
    // A dry ring reads as silence, which the counting samples never are.
    for (size_t i = 0; i < n * 2; ++i) {
      if (block[i] != 0.0f) got.push_back(block[i]);
    }
    if (n < 256) break;
  }
  stop = true;
  filler.join();
  expect_counting(got, kFrames);
}

// In a sink, the callback plays only what the player thread decoded ahead:
// silence before the first refill, the frames after it.
TEST(PrefetchSource, InASinkTheCallbackPlaysWhatARefillDecodedAhead) {
  audio::SinkMixer mixer({48000, 2});
  auto meter = std::make_shared<audio::MeterState>();
  auto ahead = std::make_unique<audio::PrefetchSource>(
      std::make_unique<test::MemorySource>(std::vector<float>(48000 * 2, 0.5f), 2, 48000), 4096, 0);
  ASSERT_TRUE(mixer.append(std::make_unique<audio::MeterSource>(std::move(ahead), meter, 0.0)));
  std::vector<float> first(8, 99.0f);
  mixer.render(first.data(), 4);
  EXPECT_EQ(first, std::vector<float>(8, 0.0f));
  size_t heard = 0;
  for (int i = 0; i < 100 && mixer.refill(); ++i) {
    std::vector<float> out(1024 * 2);
    for (int j = 0; j < 4; ++j) mixer.render(out.data(), 1024);
    for (const float sample : out) ASSERT_EQ(sample, 0.5f);
    heard += 4 * 1024;
  }
  EXPECT_GE(heard, 48000u - 4096u);
  EXPECT_FALSE(mixer.refill());  // decoded to the end
}

}  // namespace
