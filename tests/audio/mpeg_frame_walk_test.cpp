/*
 * Checks the MPEG header reader on hand-made four-byte headers and the frame walk on files of
 * synthetic frames. frames() and operator+ assemble the content, and walk() writes it to disk and
 * hands over a descriptor with the byte offset of the first frame. The expected durations follow
 * from the number of frames alone.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "audio/mpeg_frame_walk.hpp"
#include "audio_fixtures.hpp"

namespace {

using Bytes = std::vector<unsigned char>;

TEST(MpegFrameHeader, ReadsLengthSamplesAndRateOfEveryVersionAndLayer) {
  struct Case {
    Bytes header;
    uint32_t bytes;
    uint32_t samples;
    uint32_t rate;
  };
  const std::vector<Case> cases = {
      {{0xff, 0xfb, 0x90, 0x64}, 417, 1152, 44100},  // MPEG 1 layer III, 128 kbit/s
      {{0xff, 0xfb, 0x92, 0x64}, 418, 1152, 44100},  // the same, padded
      {{0xff, 0xfb, 0xe4, 0x64}, 960, 1152, 48000},  // 320 kbit/s
      {{0xff, 0xf3, 0x90, 0x64}, 261, 576, 22050},   // MPEG 2 layer III, 80 kbit/s
      {{0xff, 0xe3, 0x90, 0x64}, 522, 576, 11025},   // MPEG 2.5 layer III, 80 kbit/s
      {{0xff, 0xfd, 0x90, 0x00}, 522, 1152, 44100},  // MPEG 1 layer II, 160 kbit/s
      {{0xff, 0xff, 0x90, 0x00}, 312, 384, 44100},   // MPEG 1 layer I, 288 kbit/s
  };
  for (const Case& c : cases) {
    const auto header = audio::read_mpeg_frame_header(c.header.data());
    ASSERT_TRUE(header) << c.bytes;
    EXPECT_EQ(header->bytes, c.bytes);
    EXPECT_EQ(header->samples, c.samples) << c.bytes;
    EXPECT_EQ(header->sample_rate, c.rate) << c.bytes;
  }
  const std::vector<Bytes> refused = {
      {0xff, 0xfb, 0x00, 0x64},  // free format: no length to tell
      {0xff, 0xfb, 0xf0, 0x64},  // bitrate index 15
      {0xff, 0xfb, 0x9c, 0x64},  // rate index 3
      {0xff, 0xeb, 0x90, 0x64},  // reserved version
      {0xff, 0xf9, 0x90, 0x64},  // reserved layer
      {'T', 'A', 'G', 'S'},      // an ID3v1 tag
      {0x00, 0x00, 0x00, 0x00},
  };
  for (const Bytes& bytes : refused) EXPECT_FALSE(audio::read_mpeg_frame_header(bytes.data())) << int{bytes[2]};
}

// `count` frames of MPEG 1 layer III at 128 kbit/s, by default at 44.1 kHz:
// 417 bytes each.
Bytes frames(size_t count, unsigned char bitrate_and_rate = 0x90) {
  Bytes out;
  for (size_t i = 0; i < count; ++i) {
    Bytes frame(417, 0);
    frame[0] = 0xff;
    frame[1] = 0xfb;
    // The frame stays 417 bytes long whatever this byte says, so a caller that passes another rate
    // must cut it to length.
    frame[2] = bitrate_and_rate;
    frame[3] = 0x64;
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::optional<double> walk(const test::TempDir& dir, const Bytes& content, uint64_t first_frame) {
  const std::string path = dir.file("walk.mp3");
  // The temporary stream closes at the end of this statement, so the content is on file before it
  // is opened for reading.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const auto walked = audio::walked_mpeg_duration(fd, first_frame);
  ::close(fd);
  return walked;
}

TEST(MpegFrameWalk, CountsTheFramesOfOneStreamFromTheFirstToWhatIsNoFrameOfIt) {
  test::TempDir dir;
  const Bytes tag(128, 'T');
  const Bytes junk(100, 0x55);
  // 48 kHz frames of 128 kbit/s are 384 bytes; here they follow 44.1 kHz ones.
  Bytes other_rate = frames(1, 0x94);
  // The 44.1 kHz frames after it then begin exactly where its header says it ends, so the walk
  // stops at the new rate and not at lost alignment.
  other_rate.resize(384);
  Bytes cut = frames(1);
  // Its header promises 417 bytes, but only 100 are there, so it must not count.
  cut.resize(100);
  struct Case {
    const char* what;
    Bytes content;
    uint64_t first_frame;
    size_t frames;
  };
  const std::vector<Case> cases = {
      {"frames only", frames(3000), 0, 3000},
      {"after a tag, up to a tag", junk + frames(200) + tag, junk.size(), 200},
      {"a cut last frame", frames(10) + cut, 0, 10},
      {"another rate after", frames(10) + other_rate + frames(5), 0, 10},
  };
  for (const Case& c : cases) {
    const auto secs = walk(dir, c.content, c.first_frame);
    ASSERT_TRUE(secs) << c.what;
    EXPECT_DOUBLE_EQ(*secs, static_cast<double>(c.frames) * 1152 / 44100) << c.what;
  }
  // The walk does not search ahead: the frames at byte 100 are not found from offset 0.
  EXPECT_FALSE(walk(dir, junk + frames(3), 0)) << "no frame where the first should be";
  EXPECT_FALSE(walk(dir, Bytes{}, 0)) << "empty";
}

TEST(MpegFrameWalk, AFileOverTheBoundIsNotWalked) {
  test::TempDir dir;
  const std::string path = dir.file("large.mp3");
  // A valid first frame, so that the refusal comes from the size and not from a missing header.
  const Bytes head = frames(1);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(head.data()), 417);
  std::filesystem::resize_file(path, audio::MAX_WALKED_MPEG_BYTES + 1);  // sparse
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_FALSE(audio::walked_mpeg_duration(fd, 0));
  ::close(fd);
}

}  // namespace
