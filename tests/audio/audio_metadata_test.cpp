/*
 * Checks the title, artist and duration that audio::read_audio_metadata answers for real files of
 * several formats, for unreadable paths, and for paths on which a reader could hang or take very
 * long. SetUpTestSuite makes the common files once, with ffmpeg, sox and libsndfile, in one folder
 * that the tests share. Tests add files of their own beside them under new names and must leave
 * the shared ones as they are. Reads that might not come back run through test::returns_within,
 * whose empty result is treated as a hang.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>
#include <fstream>

#include "audio/audio_metadata.hpp"
#include "audio_fixtures.hpp"
#include "support/hang_guard.hpp"

namespace {

using audio::AudioMetadata;
using Text = std::optional<std::string>;

// Two-second files of every kind, with and without tags, made once.
class AudioMetadataFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new test::TempDir();
    // The options follow the input, so ffmpeg applies them to the output file named last. The
    // lambda returns nothing because ASSERT_TRUE needs a function without a result.
    auto ffmpeg = [](std::vector<std::string> options, const std::string& name) {
      std::vector<std::string> args = {"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=duration=2"};
      args.insert(args.end(), options.begin(), options.end());
      args.push_back(dir->file(name));
      ASSERT_TRUE(test::run_program(args)) << name;
    };
    // The capitals in the extension are deliberate: the case below expects the tags to be found
    // all the same.
    ffmpeg({"-metadata", "title=Song", "-metadata", "artist=Band", "-id3v2_version", "3", "-write_id3v1", "0", "-f",
            "mp3"},
           "track.MP3");
    // ffmpeg is told to write neither kind of ID3 tag, so the one appended below is the file's
    // sole tag.
    ffmpeg({"-id3v2_version", "0", "-write_id3v1", "0", "-f", "mp3"}, "v1only.mp3");
    // Without a Xing header there is no stored frame count, so the duration has to be worked out
    // from the frames.
    ffmpeg({"-metadata", "title=Song", "-write_xing", "0", "-write_id3v1", "0", "-f", "mp3"}, "cbr.mp3");
    test::append_id3v1(dir->file("v1only.mp3"), "Old Title", "Old Artist");
    // The ID3v2 tag has an artist but no title, while the ID3v1 tag appended next has both. A
    // reader that merged the tags field by field would answer "Old Title" and fail its case.
    ffmpeg({"-metadata", "artist=New Artist", "-id3v2_version", "3", "-write_id3v1", "0", "-f", "mp3"}, "both.mp3");
    test::append_id3v1(dir->file("both.mp3"), "Old Title", "Old Artist");
    ffmpeg({"-c:a", "aac", "-metadata", "title=Boxed", "-metadata", "artist=Mover"}, "tagged.m4a");
    // Same bytes as track.MP3 under an extension that is not a sound format's; the defaults are
    // expected for it, so the content alone must not decide.
    std::filesystem::copy_file(dir->file("track.MP3"), dir->file("notes.txt"));
    // Variable bitrate without a frame count: the first frame's bitrate is
    // several times the average one, and so would be a length read from it.
    ASSERT_TRUE(test::write_vbr_mp3_without_frame_count(dir->file("vbr.mp3"), 20));
    // "-c copy" keeps the variable-bitrate frames as sox made them and puts a tag in front. With
    // the ID3v1 tag appended afterwards, the sound lies between two tags that must not count
    // towards its length.
    ASSERT_TRUE(test::run_program({"ffmpeg", "-loglevel", "error", "-i", dir->file("vbr.mp3"), "-c", "copy",
                                   "-metadata", "title=Chirp", "-id3v2_version", "3", "-write_xing", "0",
                                   "-write_id3v1", "0", dir->file("vbr-tagged.mp3")}));
    test::append_id3v1(dir->file("vbr-tagged.mp3"), "Old Title", "Old Artist");
    // With a frame-count header in them, these files would pass the duration cases without testing
    // how a length is found in its absence.
    for (const char* name : {"vbr.mp3", "vbr-tagged.mp3", "cbr.mp3"}) {
      ASSERT_FALSE(test::has_frame_count_header(dir->file(name))) << name;
    }

    // 88200 frames at 44100 Hz are exactly 2.0 seconds, which is why the WAV and FLAC cases can
    // have a tolerance of 0.
    const uint64_t two_seconds = 2 * 44100;
    test::write_sound_file(dir->file("info.wav"), {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, two_seconds,
                                                   test::constant_signal(0.1f), "Info Title", "Info Artist"});
    test::write_sound_file(dir->file("plain.wav"), {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, two_seconds});
    test::write_sound_file(dir->file("comments.flac"), {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1, two_seconds,
                                                        test::constant_signal(0.1f), "Flac Title", "Flac Artist"});
    test::write_sound_file(dir->file("comments.ogg"), {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, two_seconds,
                                                       test::constant_signal(0.1f), "Ogg Title", "Ogg Artist"});
  }
  static void TearDownTestSuite() { delete dir; }

  static test::TempDir* dir;
};
test::TempDir* AudioMetadataFiles::dir = nullptr;

TEST_F(AudioMetadataFiles, ChoosesTheTagOfTheFormat) {
  struct Case {
    std::string name;
    Text title;
    Text artist;
    double duration;
    double tolerance;
  };
  // An MP3 frame of 1152 samples lasts about 26 ms at 44.1 kHz, so 0.06 s leaves room for a little
  // over two frames of encoder padding. That stays far below the error of a length taken from the
  // first frame of vbr.mp3.
  const std::vector<Case> cases = {
      {"track.MP3", "Song", "Band", 2.0, 0.06},
      {"v1only.mp3", "Old Title", "Old Artist", 2.0, 0.06},
      {"both.mp3", std::nullopt, "New Artist", 2.0, 0.06},  // ID3v2 wins even without a title
      {"info.wav", "Info Title", "Info Artist", 2.0, 0.0},
      {"plain.wav", std::nullopt, std::nullopt, 2.0, 0.0},
      {"comments.flac", "Flac Title", "Flac Artist", 2.0, 0.0},
      {"comments.ogg", "Ogg Title", "Ogg Artist", 2.0, 0.01},
      {"tagged.m4a", "Boxed", "Mover", 2.0, 0.06},
      // The length of the frames, from the first after the ID3v2 tag up to the ID3v1 tag.
      {"cbr.mp3", "Song", std::nullopt, 2.0, 0.06},
      {"vbr.mp3", std::nullopt, std::nullopt, 20.0, 0.06},
      {"vbr-tagged.mp3", "Chirp", std::nullopt, 20.0, 0.06},
  };
  for (const auto& c : cases) {
    const AudioMetadata m = audio::read_audio_metadata(dir->file(c.name));
    // Comparing optionals tells an absent text from an empty one: a reader answering "" where
    // std::nullopt is expected fails.
    EXPECT_EQ(m.title, c.title) << c.name;
    EXPECT_EQ(m.artist, c.artist) << c.name;
    EXPECT_NEAR(m.duration_secs, c.duration, c.tolerance) << c.name;
  }
}

TEST_F(AudioMetadataFiles, AnythingUnreadableAnswersTheDefaults) {
  // The marker of a FLAC file with no stream behind it, so a check of the first four bytes is not
  // enough to accept the file.
  std::ofstream(dir->file("broken.flac")) << "fLaC but nothing after";
  for (const std::string& path : {dir->file("notes.txt"), dir->file("missing.mp3"), dir->file("broken.flac"),
                                  dir->file("info"), dir->file(""), std::string()}) {
    const AudioMetadata m = audio::read_audio_metadata(path);
    EXPECT_FALSE(m.title || m.artist) << path;
    EXPECT_EQ(m.duration_secs, 0.0) << path;
  }
}

TEST_F(AudioMetadataFiles, AFifoOrADeviceAnswersTheDefaultsWithoutWaiting) {
  // Opening a FIFO for reading normally waits for a writer, and the two devices linked below have
  // no end. Their names carry sound extensions, so the extension gives no reason to turn them
  // away.
  const test::TempFifo fifo("pipe.mp3");
  std::filesystem::create_symlink("/dev/zero", dir->file("zero.flac"));
  std::filesystem::create_symlink("/dev/urandom", dir->file("random.wav"));
  for (const std::string& path : {fifo.path().string(), dir->file("zero.flac"), dir->file("random.wav")}) {
    // path is captured by value, so the call does not depend on the loop variable should it
    // outlast this round.
    const auto m = test::returns_within(std::chrono::seconds(10), [path] { return audio::read_audio_metadata(path); });
    ASSERT_TRUE(m) << path << " hangs";
    EXPECT_FALSE(m->title || m->artist) << path;
    EXPECT_EQ(m->duration_secs, 0.0) << path;
  }
}

// The reads run on the UI thread: a file that holds no stream where its
// format puts one must not make the tag reader walk all of it.
TEST_F(AudioMetadataFiles, ALargeFileWithoutAStreamIsAnsweredWithoutReadingItAll) {
  constexpr std::uintmax_t kLarge = 256u << 20;  // sparse: zeros that take no disk
  std::vector<std::string> paths;
  for (const char* name : {"zeros.mp3", "zeros.wav", "zeros.flac", "zeros.ogg", "zeros.m4a"}) {
    // resize_file needs an existing file, so an empty one is made first and then extended.
    std::ofstream(dir->file(name)).close();
    std::filesystem::resize_file(dir->file(name), kLarge);
    paths.push_back(dir->file(name));
  }
  // One second of sound, then zeros up to the end, without a frame count to trust.
  std::filesystem::copy_file(dir->file("cbr.mp3"), dir->file("padded.mp3"));
  std::filesystem::resize_file(dir->file("padded.mp3"), kLarge);
  for (const std::string& path : paths) {
    const auto m = test::returns_within(std::chrono::seconds(5), [path] { return audio::read_audio_metadata(path); });
    ASSERT_TRUE(m) << path << " is read whole";
    EXPECT_FALSE(m->title || m->artist) << path;
  }
  const std::string padded = dir->file("padded.mp3");
  const auto m = test::returns_within(std::chrono::seconds(5), [padded] { return audio::read_audio_metadata(padded); });
  ASSERT_TRUE(m) << "padded.mp3 is read whole";
  // The title stands in the ID3v2 tag ahead of the sound, so it must be found despite the zeros
  // after it. The duration is left unchecked here.
  EXPECT_EQ(m->title, "Song");
}

// An absent text must appear as a key with null; leaving the key out would make the JSON values
// unequal.
TEST(AudioMetadataJson, KeysWithNullForAbsentTexts) {
  EXPECT_EQ(audio::serialize_audio_metadata({"Song", std::nullopt, 2.5}),
            nlohmann::json({{"title", "Song"}, {"artist", nullptr}, {"duration_secs", 2.5}}));
}

}  // namespace
