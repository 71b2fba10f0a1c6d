#include <gtest/gtest.h>

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "audio/bgm_player.hpp"
#include "audio/sdl_output.hpp"
#include "audio_fixtures.hpp"
#include "support/test_app.hpp"

namespace {

namespace bgm = audio::bgm;
constexpr int kWavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr size_t kRate = 48000;

// The player on SDL's disk driver: every sample that went out lands in a
// file of raw stereo 32-bit floats at 48 kHz.
class PlayerOnDisk : public ::testing::Test {
 protected:
  PlayerOnDisk() {
    auto [tx, rx] = audio::BgmChannel::create();
    this->tx = std::move(tx);
    thread = std::thread(audio::bgm_player_thread, std::move(rx), app.handle(), meter,
                         audio::sdl_output_opener({"disk", output, static_cast<int>(kRate), 256}),
                         audio::steady_fade_clock());
  }
  ~PlayerOnDisk() override {
    tx = audio::BgmSender();
    thread.join();
  }

  void send(audio::BgmCommand command) { tx.send(std::move(command)); }

  // The output so far once `done` holds for it; fails the test after a
  // generous deadline instead of hanging.
  template <class Done>
  std::vector<float> output_when(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      auto samples = test::read_floats(output);
      samples.resize(samples.size() / 2 * 2);
      if (done(samples)) return samples;
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the output never got there";
        return samples;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::string constant_track(const std::string& name, float value, double secs) {
    const std::string path = dir.file(name);
    test::write_sound_file(
        path, {kWavFloat, kRate, 2, static_cast<uint64_t>(secs * kRate), [value](uint64_t, int) { return value; }});
    return path;
  }

  test::TestApp app;
  test::TempDir dir;
  std::string output = dir.file("out.raw");
  std::shared_ptr<audio::MeterState> meter = std::make_shared<audio::MeterState>();
  audio::BgmSender tx;
  std::thread thread;
};

// Frames of the output from the first frame that is not silent.
std::optional<size_t> first_sound(const std::vector<float>& s, size_t from = 0) {
  for (size_t f = from; f < s.size() / 2; ++f) {
    if (s[2 * f] != 0.0f) return f;
  }
  return std::nullopt;
}

size_t count_of(const std::vector<float>& s, float value) {
  size_t n = 0;
  for (size_t f = 0; f < s.size() / 2; ++f) n += std::fabs(s[2 * f] - value) < 1e-6f;
  return n;
}

TEST_F(PlayerOnDisk, FadeInRisesLinearlyOverItsLength) {
  send(bgm::Play{constant_track("dc.wav", 0.5f, 3.0), 0.0, 0.5f, 0.0f, false});
  const auto out = output_when([](const auto& s) {
    auto at = first_sound(s);
    return at && s.size() / 2 > *at + kRate;
  });
  const size_t start = *first_sound(out);  // gain 0 makes the fade's first frame silent
  for (size_t m = 0; m < kRate; ++m) {
    const float expected = m + 1 < kRate / 2 ? 0.5f * static_cast<float>(m + 1) / (kRate / 2) : 0.5f;
    ASSERT_NEAR(out[2 * (start + m)], expected, 2e-6) << m;
    ASSERT_EQ(out[2 * (start + m)], out[2 * (start + m) + 1]);
  }
}

TEST_F(PlayerOnDisk, MinusTwentyDecibelsIsATenth) {
  send(bgm::Play{constant_track("dc.wav", 0.5f, 3.0), 0.0, 0.0f, -20.0f, false});
  const auto out = output_when([](const auto& s) { return count_of(s, 0.05f) > kRate / 4; });
  for (float sample : out) ASSERT_TRUE(sample == 0.0f || std::fabs(sample - 0.05f) < 1e-6f) << sample;
}

TEST_F(PlayerOnDisk, APlayReplacesTheTrackAtOnce) {
  send(bgm::Play{constant_track("a.wav", 0.5f, 20.0), 0.0, 0.0f, 0.0f, false});
  output_when([](const auto& s) { return count_of(s, 0.5f) > kRate / 10; });
  send(bgm::Play{constant_track("b.wav", -0.25f, 20.0), 0.0, 0.0f, 0.0f, false});
  const auto out = output_when([](const auto& s) { return count_of(s, -0.25f) > kRate / 10; });
  bool replaced = false;
  for (float sample : out) {
    ASSERT_TRUE(sample == 0.0f || sample == 0.5f || sample == -0.25f) << "a fade or a mix: " << sample;
    if (sample == -0.25f) replaced = true;
    if (replaced) {
      ASSERT_NE(sample, 0.5f);
    }
  }
}

// A stop closes the stream, so the sound server drops what it still held of
// the track; the next Play opens a new one (the disk driver starts a new file).
TEST_F(PlayerOnDisk, APlayAfterAStopStartsANewStreamWithoutTheStoppedTrack) {
  send(bgm::Play{constant_track("a.wav", 0.5f, 20.0), 0.0, 0.0f, 0.0f, false});
  output_when([](const auto& s) { return count_of(s, 0.5f) > kRate / 10; });
  send(bgm::Stop{});
  send(bgm::Play{constant_track("b.wav", -0.25f, 20.0), 0.0, 0.0f, 0.0f, false});
  const auto out =
      output_when([](const auto& s) { return count_of(s, 0.5f) == 0 && count_of(s, -0.25f) > kRate / 10; });
  EXPECT_EQ(count_of(out, 0.5f), 0u);
}

TEST_F(PlayerOnDisk, FadeOutStepsDownTheLadderToSilence) {
  send(bgm::SetMasterVolume{0.8f});
  send(bgm::Play{constant_track("dc.wav", 0.5f, 20.0), 0.0, 0.0f, 0.0f, false});
  output_when([](const auto& s) { return count_of(s, 0.4f) > kRate / 10; });
  send(bgm::FadeOutStop{2.0f});
  const auto out = output_when([](const auto& s) {
    const size_t frames = s.size() / 2;
    // The last step (silence) lasts one 50 ms step before the clear closes the output.
    if (frames < kRate / 100 || count_of(s, 0.39f) == 0) return false;
    for (size_t f = frames - kRate / 100; f < frames; ++f) {
      if (std::fabs(s[2 * f]) > 1e-6f) return false;
    }
    return true;
  });
  // Every level after the full one is 0.4 * (1 - k / 40), k rising with time.
  int last_step = 0;
  int levels_seen = 0;
  const size_t fade_start = first_sound(out).value();
  for (size_t f = fade_start; f < out.size() / 2; ++f) {
    const float sample = out[2 * f];
    if (sample == 0.0f || std::fabs(sample - 0.4f) < 1e-6f) continue;
    const double k = (1.0 - sample / 0.4) * 40.0;
    ASSERT_NEAR(k, std::round(k), 1e-3) << sample;
    const int step = static_cast<int>(std::round(k));
    ASSERT_GE(step, last_step);
    if (step > last_step) ++levels_seen;
    last_step = step;
  }
  EXPECT_GE(levels_seen, 20);  // 39 audible steps of 50 ms, each spanning several 5 ms callbacks
}

TEST_F(PlayerOnDisk, RepeatReplaysFromTheStartOffsetWithANewFadeIn) {
  const std::string path = dir.file("ramp.wav");
  const uint64_t total = 31 * kRate;
  auto ramp = [total](uint64_t f, int) { return static_cast<float>(f) / static_cast<float>(total); };
  test::write_sound_file(path, {kWavFloat, kRate, 2, total, ramp});
  send(bgm::Play{path, 30.0, 0.25f, 0.0f, true});
  const size_t fade = kRate / 4;
  const auto out = output_when([](const auto& s) {
    auto at = first_sound(s);
    return at && s.size() / 2 > *at + 2 * kRate + kRate / 2;
  });
  const size_t start = *first_sound(out) - 1;  // the pass's first frame has gain 0
  for (size_t m = 0; m < 2 * kRate + kRate / 2; ++m) {
    const size_t j = m % kRate;
    const float gain = j < fade ? static_cast<float>(j) / fade : 1.0f;
    ASSERT_NEAR(out[2 * (start + m)], ramp(30 * kRate + j, 0) * gain, 2e-6) << m;
  }
}

TEST_F(PlayerOnDisk, TheOutputRestsOnceTheMusicEndsAndWakesForTheNextPlay) {
  send(bgm::Play{constant_track("short.wav", 0.5f, 0.2), 0.0, 0.0f, 0.0f, false});
  output_when([](const auto& s) { return count_of(s, 0.5f) == kRate / 5; });
  // A running disk device writes silence without end; a resting one writes nothing.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  size_t last_size = 0;
  auto unchanged_since = std::chrono::steady_clock::now();
  for (;;) {
    const size_t size = test::read_floats(output).size();
    const auto now = std::chrono::steady_clock::now();
    if (size != last_size) {
      last_size = size;
      unchanged_since = now;
    } else if (now - unchanged_since > std::chrono::milliseconds(500)) {
      break;
    }
    ASSERT_LT(now, deadline) << "the output never came to rest";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  send(bgm::Play{constant_track("next.wav", -0.25f, 1.0), 0.0, 0.0f, 0.0f, false});
  output_when([](const auto& s) { return count_of(s, -0.25f) > kRate / 2; });
}

}  // namespace
