#pragma once

#include <cstdint>
#include <memory>

#include "audio/sample_source.hpp"

namespace audio {

// Drops the first `frames` frames of the source now, on the calling thread:
// an exact seek where the source has one, else decoding and discarding.
void skip_frames(SampleSource& source, uint64_t frames);

// Gain rising linearly with the frames, from 0 at the first frame to 1
// after fade_secs; a fade of 0 passes everything unchanged.
class FadeInSource final : public SampleSource {
 public:
  FadeInSource(std::unique_ptr<SampleSource> inner, double fade_secs);
  size_t read(float* out, size_t frames) override;
  uint16_t channels() const override { return inner_->channels(); }
  uint32_t sample_rate() const override { return inner_->sample_rate(); }
  uint64_t length_frames() const override { return inner_->length_frames(); }

 private:
  // Set once.
  std::unique_ptr<SampleSource> inner_;
  double fade_frames_;
  // Reading thread only.
  uint64_t elapsed_frames_ = 0;
};

// Plays the inner source once, keeping its frames while they are first
// played, then replays the kept frames without end.
class RepeatSource final : public SampleSource {
 public:
  // Reserves room for capacity_frames and reads the first block now, on the
  // calling thread, so that reading later never allocates. Throws
  // std::bad_alloc when the room cannot be had.
  RepeatSource(std::unique_ptr<SampleSource> inner, uint64_t capacity_frames);
  size_t read(float* out, size_t frames) override;
  // A source that holds no frame at all reports 44100 Hz and one channel.
  uint16_t channels() const override { return empty_ ? 1 : width_; }
  uint32_t sample_rate() const override { return empty_ ? 44100 : inner_->sample_rate(); }

 private:
  size_t copy_from_store(float* out, uint64_t from, size_t frames) const;

  // Set once.
  std::unique_ptr<SampleSource> inner_;
  uint16_t width_;
  uint64_t capacity_frames_;
  std::unique_ptr<float[]> store_;
  bool empty_ = false;
  // Reading thread only.
  uint64_t stored_frames_ = 0;
  uint64_t first_pass_played_ = 0;
  bool inner_done_ = false;
  bool replaying_ = false;
  uint64_t replay_pos_ = 0;
};

}  // namespace audio
