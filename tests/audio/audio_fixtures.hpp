#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/sample_source.hpp"

namespace test {

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The value of channel `channel` at frame `frame`.
using Signal = std::function<float(uint64_t frame, int channel)>;
inline Signal constant_signal(float value) {
  return [value](uint64_t, int) { return value; };
}

// A sound file written by libsndfile; `format` is an SF_FORMAT_* combination.
// Title and artist become the format's own tags (RIFF INFO, Vorbis comments).
struct SoundFile {
  int format;
  int sample_rate = 48000;
  int channels = 2;
  uint64_t frames = 48000;
  Signal signal = constant_signal(0.5f);
  std::string title{};
  std::string artist{};
};
void write_sound_file(const std::string& path, const SoundFile& sound);

// Runs a program (looked up in PATH) and answers whether it exited with 0.
bool run_program(const std::vector<std::string>& args);

// A variable-bitrate MP3 of a rising chirp, 44.1 kHz stereo, made by sox
// through a pipe, so that it has no frame-count (Xing or Info) header; true
// when made.
bool write_vbr_mp3_without_frame_count(const std::string& path, int secs);

// Whether the first frame of an MP3 file holds a frame-count header.
bool has_frame_count_header(const std::string& path);

// Appends a 128-byte ID3v1 tag to the end of a file.
void append_id3v1(const std::string& path, const std::string& title, const std::string& artist);

// Every frame of a decodable file, interleaved.
std::vector<float> decode_all(const std::string& path, int* channels = nullptr);

// The raw 32-bit float samples of a file written by SDL's disk driver.
std::vector<float> read_floats(const std::string& path);

// A source over frames held in memory.
class MemorySource final : public audio::SampleSource {
 public:
  MemorySource(std::vector<float> samples, uint16_t channels, uint32_t rate)
      : samples_(std::move(samples)), channels_(channels), rate_(rate) {}
  size_t read(float* out, size_t frames) override;
  uint16_t channels() const override { return channels_; }
  uint32_t sample_rate() const override { return rate_; }
  uint64_t length_frames() const override { return samples_.size() / channels_; }

 private:
  std::vector<float> samples_;
  uint16_t channels_;
  uint32_t rate_;
  size_t pos_ = 0;  // in frames
};

// Every frame the source gives, read in blocks of `block` frames.
std::vector<float> drain(audio::SampleSource& source, size_t max_frames, size_t block = 1000);

}  // namespace test
