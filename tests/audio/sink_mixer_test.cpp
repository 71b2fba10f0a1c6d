/*
 * Drives a SinkMixer by hand: the tests append sources, call render in place of the audio
 * callback, and look at the floats it writes. They cover play order and volume, pausing and
 * clearing, the source limit, conversion to the mixer's format, and memory use. For the last one,
 * the replaced operator new and the SDL memory functions feed one counter, which that test
 * switches on just around its render loop.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "audio/meter_source.hpp"
#include "audio/sink_mixer.hpp"
#include "audio/source_adaptors.hpp"
#include "audio_fixtures.hpp"

// Counts the allocations that the current thread makes while counting is on,
// through operator new and through SDL's allocator.
namespace {
// Both variables are per thread, so allocations made by other threads while a test counts do not
// disturb its result.
thread_local bool counting = false;
thread_local size_t allocations = 0;
void* counted(void* p) {
  if (counting) ++allocations;
  return p;
}
}  // namespace

void* operator new(size_t n) {
  // malloc(0) may return null, which would look like exhausted memory and throw, so an empty
  // request asks for one byte.
  if (void* p = counted(std::malloc(n ? n : 1))) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using audio::SinkMixer;

void* SDLCALL sdl_malloc(size_t n) { return counted(std::malloc(n)); }
void* SDLCALL sdl_calloc(size_t n, size_t size) { return counted(std::calloc(n, size)); }
void* SDLCALL sdl_realloc(void* p, size_t n) { return counted(std::realloc(p, n)); }
void SDLCALL sdl_free(void* p) {
  if (counting && p) ++allocations;  // freeing on the callback counts as well
  std::free(p);
}

std::unique_ptr<test::MemorySource> constant(float value, size_t frames, uint16_t channels, uint32_t rate) {
  return std::make_unique<test::MemorySource>(std::vector<float>(frames * channels, value), channels, rate);
}

std::vector<float> render(SinkMixer& mixer, size_t frames) {
  // The 99 marks samples that render leaves unwritten; starting from zero, they would pass for
  // silence.
  std::vector<float> out(frames * mixer.format().channels, 99.0f);
  mixer.render(out.data(), frames);
  return out;
}

TEST(SinkMixer, PlaysSourcesInTurnAtTheVolumeFactor) {
  SinkMixer mixer({48000, 2});
  ASSERT_TRUE(mixer.append(constant(0.5f, 3, 2, 48000)));
  ASSERT_TRUE(mixer.append(constant(-1.0f, 2, 2, 48000)));
  mixer.set_volume(0.5f);
  // Three stereo frames of 0.5 * 0.5 give six samples of 0.25, and two of -1.0 * 0.5 give four of
  // -0.5. The second source starts within the same call, and the sixth frame is filled with
  // silence.
  EXPECT_EQ(render(mixer, 6),
            (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, -0.5f, -0.5f, -0.5f, -0.5f, 0.0f, 0.0f}));
  EXPECT_EQ(render(mixer, 1), (std::vector<float>{0.0f, 0.0f}));
}

TEST(SinkMixer, PausedOrClearedItPlaysSilence) {
  SinkMixer mixer({48000, 1});
  ASSERT_TRUE(mixer.append(constant(0.5f, 100, 1, 48000)));
  mixer.set_paused(true);
  EXPECT_EQ(render(mixer, 2), (std::vector<float>{0.0f, 0.0f}));
  mixer.set_paused(false);
  EXPECT_EQ(render(mixer, 2), (std::vector<float>{0.5f, 0.5f}));

  const uint64_t ticket = mixer.request_clear();
  EXPECT_FALSE(mixer.clear_done(ticket));
  render(mixer, 2);  // the callback carries it out
  EXPECT_TRUE(mixer.clear_done(ticket));
  // Rules out pausing as the reason for the silence. The source had 100 frames and few were
  // played, so only the clear explains it.
  mixer.set_paused(false);
  EXPECT_EQ(render(mixer, 2), (std::vector<float>{0.0f, 0.0f}));
}

TEST(SinkMixer, AClearWhileTheCallbackIsExcludedIsCarriedOutByThePlayer) {
  SinkMixer mixer({48000, 1});
  ASSERT_TRUE(mixer.append(constant(0.5f, 100, 1, 48000)));
  const uint64_t ticket = mixer.request_clear();
  // No render runs between the request and the check, so the clear is carried out by this call
  // itself.
  mixer.clear_excluded();
  EXPECT_TRUE(mixer.clear_done(ticket));
  mixer.set_paused(false);
  EXPECT_EQ(render(mixer, 2), (std::vector<float>{0.0f, 0.0f}));
}

TEST(SinkMixer, HoldsABoundedNumberOfSources) {
  SinkMixer mixer({48000, 1});
  for (size_t i = 0; i < SinkMixer::kMaxSources; ++i) ASSERT_TRUE(mixer.append(constant(0.1f, 1, 1, 48000)));
  EXPECT_FALSE(mixer.append(constant(0.1f, 1, 1, 48000)));
  render(mixer, 16);  // plays them all out
  mixer.release_finished();
  EXPECT_TRUE(mixer.append(constant(0.1f, 1, 1, 48000)));
}

TEST(SinkMixer, ConvertsOtherRatesAndChannelCounts) {
  const std::vector<std::pair<uint16_t, uint32_t>> sources = {{1, 24000}, {2, 44100}, {6, 48000}, {2, 192000}};
  for (const auto& [channels, rate] : sources) {
    SinkMixer mixer({48000, 2});
    // The frame count equals the rate, so each source should come out as about 48000 mixer frames.
    ASSERT_TRUE(mixer.append(constant(0.25f, rate, channels, rate)));  // one second
    size_t frames = 0;
    float last_left = 0.0f;
    for (int i = 0; i < 100; ++i) {
      const auto out = render(mixer, 1024);
      for (size_t f = 0; f < 1024; ++f) {
        if (out[2 * f] != 0.0f || out[2 * f + 1] != 0.0f) {
          // Keeps the position just after the last frame that is not silent. If that is frame 895
          // of block 46, the length is 46 * 1024 + 895 + 1 = 48000.
          frames = i * 1024 + f + 1;
          last_left = out[2 * f];
        }
      }
    }
    EXPECT_NEAR(static_cast<double>(frames), 48000.0, 100.0) << channels << " ch at " << rate;
    EXPECT_GT(std::fabs(last_left), 0.0f);
  }
}

TEST(SinkMixer, RenderingNeitherAllocatesNorFrees) {
  // Installed before the mixers are built, so that memory SDL takes for them also comes from the
  // counted functions.
  SDL_SetMemoryFunctions(sdl_malloc, sdl_calloc, sdl_realloc, sdl_free);
  auto meter = std::make_shared<audio::MeterState>();
  for (const auto& [channels, rate] : std::vector<std::pair<uint16_t, uint32_t>>{{2, 48000}, {1, 44100}, {6, 8000}}) {
    SinkMixer mixer({48000, 2});
    auto chain = std::make_unique<audio::FadeInSource>(constant(0.3f, rate * 2, channels, rate), 0.5);
    auto repeat = std::make_unique<audio::RepeatSource>(std::move(chain), rate * 2);
    ASSERT_TRUE(mixer.append(std::make_unique<audio::MeterSource>(std::move(repeat), meter, 0.0)));
    // Allocated before counting starts. The render helper is not used here because its own vector
    // would be counted.
    std::vector<float> out(1024 * 2);
    counting = true;
    allocations = 0;
    for (int i = 0; i < 300; ++i) mixer.render(out.data(), 1024);  // over six seconds, three passes
    counting = false;
    EXPECT_EQ(allocations, 0u) << channels << " ch at " << rate;
    // Shows that samples did pass through the whole chain, so the zero count is not that of an
    // idle mixer.
    EXPECT_GT(meter->left_peak, 0.0f);
  }
}

}  // namespace
