#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/sample_source.hpp"

namespace audio {

// Decodes ahead of the audio callback: refill() reads the inner chain into a
// ring on the player thread, and read() on the callback only copies out of
// it, so a slow decoder or a late player thread costs no more than the ring
// holds. One filling thread and one reading thread.
class PrefetchSource final : public SampleSource {
 public:
  // Makes the ring of capacity_frames (at least one block) and fills up to
  // prime_frames of it now, on the calling thread. Throws std::bad_alloc when
  // the room cannot be had.
  PrefetchSource(std::unique_ptr<SampleSource> inner, size_t capacity_frames, size_t prime_frames);
  ~PrefetchSource() override;

  // Runs on the audio callback thread. A ring run dry before the end of the
  // inner source pads with silence, so a short read still means the end.
  size_t read(float* out, size_t frames) override;
  // Runs on the filling thread: tops the ring up; false once the inner
  // source has ended.
  bool refill() override;

  uint16_t channels() const override { return channels_; }
  uint32_t sample_rate() const override { return sample_rate_; }
  uint64_t length_frames() const override { return length_frames_; }

  // Frames of silence played because the ring ran dry; any thread.
  uint64_t underrun_frames() const { return underrun_frames_.load(std::memory_order_relaxed); }

 private:
  bool fill_up_to(uint64_t frames);

  // Set once.
  std::unique_ptr<SampleSource> inner_;
  uint16_t channels_;
  uint32_t sample_rate_;
  uint64_t length_frames_;
  size_t width_;
  size_t capacity_;  // frames
  std::unique_ptr<float[]> ring_;
  // Shared: each counter is written by one side only.
  std::atomic<uint64_t> written_{0};  // frames, by the filling thread
  std::atomic<uint64_t> taken_{0};    // frames, by the reading thread
  std::atomic<bool> ended_{false};    // set after the last frame was written
  std::atomic<uint64_t> underrun_frames_{0};
};

}  // namespace audio
