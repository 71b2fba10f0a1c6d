/*
 * Builds playback chains and bare decoders over sound files in a temporary folder, drains them and
 * compares the result with the signal written or with a full decode. The chains built in one test
 * share the fixture's MeterState, so a position check sees the chain that was read last. Where
 * order matters, the signal is a ramp, so a lost, repeated or shifted frame shows as a wrong
 * sample. The decoder tests leave the chain out and cover recognition by content, exact seeks,
 * length, and files deleted or cut short.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "audio/decoder.hpp"
#include "audio/meter_source.hpp"
#include "audio/playback_chain.hpp"
#include "audio_fixtures.hpp"

namespace {

using audio::bgm::Play;

constexpr int kWavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

class PlaybackChain : public ::testing::Test {
 protected:
  // ASSERT_TRUE needs a void function, so a failed build is recorded here with its error text and
  // the test gets null.
  std::unique_ptr<audio::SampleSource> chain(const Play& play) {
    auto built = audio::build_playback_chain(play, meter);
    EXPECT_TRUE(built) << (built ? "" : built.error());
    return built ? std::move(*built) : nullptr;
  }

  test::TempDir dir;
  std::shared_ptr<audio::MeterState> meter = std::make_shared<audio::MeterState>();
};

// A 32 s mono ramp at 1000 Hz: each sample tells its own frame.
float ramp(uint64_t frame, int) { return static_cast<float>(frame) / 32000.0f; }

// Decoding ahead changes no frame, and the meter reports what was taken from
// the ring, not what was decoded into it.
TEST_F(PlaybackChain, ReadAheadKeepsTheFramesAndMetersWhatWasTaken) {
  const std::string path = dir.file("ramp.wav");
  test::write_sound_file(path, {kWavFloat, 1000, 1, 32000, ramp});
  for (const bool repeat : {false, true}) {
    // The start of 10 s is frame 10000. The last pair asks for 2 s of ring with 0.25 s primed,
    // which is 250 frames at 1000 Hz: enough for the first read of 200, but not for both reads.
    auto built = audio::build_playback_chain({path, 10.0, 0.0f, 0.0f, repeat}, meter, {2.0, 0.25});
    ASSERT_TRUE(built) << built.error();
    audio::SampleSource& source = **built;
    std::vector<float> out(700);
    ASSERT_EQ(source.read(out.data(), 200), 200u);  // primed: a quarter second is there already
    // Without this refill the second read would find about 50 frames and get silence for the rest.
    ASSERT_TRUE(source.refill());                   // tops the ring up to 2 s
    ASSERT_EQ(source.read(out.data() + 200, 500), 500u);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], ramp(10000 + i, 0)) << i;
    EXPECT_NEAR(meter->position_secs, 10.7, 1e-9) << repeat;
    const auto rest = test::drain(source, 40000);
    // Without repeat, 32000 - 10700 = 21300 frames are left; with repeat, the drain stops at its
    // own limit of 40000. The loop below checks the 21300 frames that both runs have in common, up
    // to the end of the first pass.
    ASSERT_EQ(rest.size(), repeat ? 40000u : 32000u - 10700u) << repeat;
    for (size_t i = 0; i < 21300; ++i) ASSERT_EQ(rest[i], ramp(10700 + i, 0)) << i;
  }
}

TEST_F(PlaybackChain, RepeatStartsEveryPassAtTheOffsetWithANewFadeIn) {
  const std::string path = dir.file("ramp.wav");
  test::write_sound_file(path, {kWavFloat, 1000, 1, 32000, ramp});
  // Starting at 30 s of 32 s makes passes of 2000 frames, so 4700 frames are two passes and 700
  // frames of a third. The fade takes 500 frames: output frame 2250 is frame 250 of the second
  // pass, with gain 0.5, so 30250 / 32000 * 0.5 = 0.4727 is expected.
  auto source = chain({path, 30.0, 0.5f, 0.0f, true});
  ASSERT_TRUE(source);
  const auto out = test::drain(*source, 2000 * 2 + 700);
  ASSERT_EQ(out.size(), 4700u);
  for (size_t i = 0; i < out.size(); ++i) {
    const size_t j = i % 2000;  // frame within the pass
    const float gain = j < 500 ? static_cast<float>(j) / 500.0f : 1.0f;
    ASSERT_NEAR(out[i], ramp(30000 + j, 0) * gain, 1e-6) << i;
  }
  EXPECT_NEAR(meter->position_secs, 34.7, 1e-9);  // counts on past the 32 s of the file
}

TEST_F(PlaybackChain, AFadeInLongerThanAMinuteReachesFullGainAfterOne) {
  const std::string path = dir.file("dc.wav");
  test::write_sound_file(path, {kWavFloat, 1000, 1, 62000, test::constant_signal(0.5f)});
  // The fade is capped at 60 s, so all three lengths must give the same samples. Uncapped, 61 s
  // would give about 0.246 at frame 30000 instead of 0.25, and the larger values near silence.
  for (const float fade : {61.0f, 1e9f, 3e38f}) {
    auto source = chain({path, 0.0, fade, 0.0f, false});
    ASSERT_TRUE(source);
    const auto out = test::drain(*source, 62000);
    ASSERT_EQ(out.size(), 62000u);
    EXPECT_NEAR(out[30000], 0.25f, 1e-6) << fade;  // halfway through the 60 s fade
    EXPECT_EQ(out[61000], 0.5f) << fade;
  }
}

TEST_F(PlaybackChain, SixteenBitSamplesAreDividedBy32768) {
  const std::string path = dir.file("pcm16.wav");
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  const short samples[] = {16384, -32768, 32767, 1};
  // The count is in frames, so two frames take all four samples.
  sf_writef_short(file, samples, 2);
  sf_close(file);
  auto source = chain({path, 0.0, 0.0f, 0.0f, false});
  // The comparison can be exact because a 16-bit value divided by a power of two fits a float
  // without rounding.
  EXPECT_EQ(test::drain(*source, 10), (std::vector<float>{0.5f, -1.0f, 32767.0f / 32768.0f, 1.0f / 32768.0f}));
}

TEST_F(PlaybackChain, AnOffsetAtOrPastTheEndGivesAnEmptyChain) {
  const std::string path = dir.file("short.wav");
  test::write_sound_file(path, {kWavFloat, 48000, 2, 4800});
  for (const bool repeat : {false, true}) {
    // The file lasts 4800 / 48000 = 0.1 s, so the first start falls right on the end. The last one
    // makes 4.8e19 frames, more than 64 bits can count, and must still act as a start past the
    // end.
    for (const double start : {0.1, 5.0, 1e15}) {
      auto source = chain({path, start, 1.0f, 0.0f, repeat});
      ASSERT_TRUE(source);
      EXPECT_TRUE(test::drain(*source, 100).empty()) << start;
      if (repeat) {
        // With nothing to repeat, the chain reports this fixed format and not the file's 48000 Hz
        // and two channels.
        EXPECT_EQ(source->sample_rate(), 44100u);
        EXPECT_EQ(source->channels(), 1u);
      }
    }
  }
  EXPECT_EQ(meter->position_secs, 0.0);  // nothing was metered
}

TEST_F(PlaybackChain, RefusesWhatCannotBePlayed) {
  const std::string wav = dir.file("ok.wav");
  test::write_sound_file(wav, {kWavFloat, 48000, 2, 480});
  std::ofstream(dir.file("notes.txt")) << "not a sound at all, just text";
  std::filesystem::copy_file(wav, dir.file("header-only.wav"));
  // Twenty bytes still begin like a WAV file but break off before any samples.
  std::filesystem::resize_file(dir.file("header-only.wav"), 20);
  ASSERT_TRUE(test::run_program({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=duration=0.5", "-c:a",
                                 "aac", dir.file("track.m4a")}));
  // Opus shares the Ogg container with Vorbis, which is playable, so the container alone must not
  // decide.
  ASSERT_TRUE(test::run_program({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=duration=0.5", "-c:a",
                                 "libopus", dir.file("opus.ogg")}));
  // A start of 1.9e19 s is finite but exceeds 2^64, about 1.845e19, and is refused, unlike the
  // 1e15 s of the test above.
  const std::vector<Play> refused = {
      {dir.file("missing.mp3"), 0.0, 0.0f, 0.0f, false},
      {dir.file("notes.txt"), 0.0, 0.0f, 0.0f, false},
      {dir.file("header-only.wav"), 0.0, 0.0f, 0.0f, false},
      {dir.file("track.m4a"), 0.0, 0.0f, 0.0f, false},
      {dir.file("opus.ogg"), 0.0, 0.0f, 0.0f, false},
      {dir.file(""), 0.0, 0.0f, 0.0f, false},  // a folder
      {wav, -1.0, 0.0f, 0.0f, false},
      {wav, NAN, 0.0f, 0.0f, false},
      {wav, INFINITY, 0.0f, 0.0f, false},
      {wav, 1.9e19, 0.0f, 0.0f, false},
      {wav, 0.0, -0.5f, 0.0f, false},
      {wav, 0.0, INFINITY, 0.0f, false},
      {wav, 0.0, NAN, 0.0f, false},
  };
  for (const Play& play : refused) {
    EXPECT_FALSE(audio::build_playback_chain(play, meter)) << play.path << " " << play.start_secs;
  }
  EXPECT_TRUE(audio::build_playback_chain({wav, 0.0, 0.0f, 1e9f, true}, meter));  // any gain is taken
}

// Four formats, each also under a name that lies about it.
class Decoder : public ::testing::TestWithParam<std::pair<int, const char*>> {};

TEST_P(Decoder, RecognisesTheContentAndSeeksToTheSameSampleAsDecoding) {
  test::TempDir dir;
  const auto [format, misleading_name] = GetParam();
  const std::string path = dir.file(misleading_name);
  // Each channel has its own frequency, so swapped or merged channels would show.
  test::write_sound_file(path, {format, 44100, 2, 44100 * 3, [](uint64_t f, int c) {
                                  return 0.4f * std::sin(static_cast<float>(f) * (c ? 0.05f : 0.031f));
                                }});
  int channels = 0;
  // Vorbis and MP3 do not give back the samples written, so the reference is a decode of the same
  // file and not the sine.
  const auto reference = test::decode_all(path, &channels);
  ASSERT_EQ(channels, 2);
  // The starts include both sides of a 1152-sample MP3 frame's inside, 1 and 1151. The last one
  // ends at 122000, short of the file's 132300 frames, so each drain must come back full.
  for (const uint64_t start : {0ull, 1ull, 1151ull, 20000ull, 44100ull, 50000ull, 100000ull, 120000ull}) {
    auto source = audio::open_decoder(path);
    ASSERT_TRUE(source) << source.error();
    ASSERT_TRUE((*source)->seek_exact(start));
    const auto out = test::drain(**source, 2000);
    ASSERT_EQ(out.size(), 4000u);
    // MP3 decoding after a seek may round differently far below a 16-bit step.
    for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], reference[start * 2 + i], 1e-6) << start << " " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, Decoder,
                         ::testing::Values(std::pair{SF_FORMAT_WAV | SF_FORMAT_PCM_16, "wav-as.mp3"},
                                           std::pair{SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "flac-as.wav"},
                                           std::pair{SF_FORMAT_OGG | SF_FORMAT_VORBIS, "ogg-as.flac"},
                                           std::pair{SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "mp3-as.ogg"}),
                         [](const auto& info) {
                           std::string name = info.param.second;
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so wav-as.mp3 becomes wav_as_mp3. The cast matters because isalnum is
                           // undefined for a negative char.
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// Without a frame-count header an MP3's length can only be estimated before
// it is walked; the decoder plays every frame the stream holds.
TEST(DecoderFile, AVariableBitrateMp3WithoutAFrameCountPlaysToItsEnd) {
  test::TempDir dir;
  const std::string path = dir.file("vbr.mp3");
  ASSERT_TRUE(test::write_vbr_mp3_without_frame_count(path, 20));
  ASSERT_FALSE(test::has_frame_count_header(path));
  auto source = audio::open_decoder(path);
  ASSERT_TRUE(source) << source.error();
  // Taken before anything is read, so it has to be exact from the opening on.
  const uint64_t length = (*source)->length_frames();
  const auto out = test::drain(**source, 30 * 44100, 4096);
  EXPECT_GE(out.size() / 2, 20u * 44100);
  EXPECT_LT(out.size() / 2, 20u * 44100 + 3 * 1152);  // the encoder's delay and padding
  EXPECT_EQ(length, out.size() / 2);
  // The chirp still sounds in its last second.
  float peak = 0.0f;
  // The final 4410 frames are left out, as the encoder's padding, under 3 * 1152 = 3456 frames,
  // may be silent.
  for (size_t i = out.size() - 2 * 44100; i < out.size() - 2 * 4410; ++i) peak = std::max(peak, std::fabs(out[i]));
  EXPECT_GT(peak, 0.3f);
}

TEST(DecoderFile, AFileDeletedWhilePlayingPlaysOn) {
  test::TempDir dir;
  const std::string path = dir.file("gone.flac");
  test::write_sound_file(path, {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1, 8000});
  auto source = audio::open_decoder(path);
  ASSERT_TRUE(source);
  // Linux keeps the data of a removed file while a descriptor is open, so playing on depends on
  // the decoder not opening the path again.
  std::filesystem::remove(path);
  EXPECT_EQ(test::drain(**source, 10000).size(), 8000u);
}

TEST(DecoderFile, ATruncatedFileEndsEarlyWithoutFailing) {
  test::TempDir dir;
  const std::string path = dir.file("cut.flac");
  test::write_sound_file(path, {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1, 80000,
                                [](uint64_t f, int) { return static_cast<float>(f % 100) / 200.0f; }});
  // The header at the front survives the cut, so the decoder meets missing data before the length
  // it was told.
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
  auto source = audio::open_decoder(path);
  ASSERT_TRUE(source);
  const size_t frames = test::drain(**source, 100000).size();
  EXPECT_GT(frames, 0u);
  EXPECT_LT(frames, 80000u);
}

}  // namespace
