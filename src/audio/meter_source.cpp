/*
 * Hands an inner source's frames on untouched and publishes each block's peaks and the play
 * position to the shared MeterState when its lock is free. The sample count behind the position is
 * kept outside that lock, so a missed lock delays the report without making it drift. The count of
 * playing sources goes up on construction and down once, at the first short read or else on
 * destruction.
 */
#include "audio/meter_source.hpp"

#include <cmath>
#include <limits>

#include "audio/frame_count.hpp"

namespace audio {
namespace {

constexpr uint64_t kMaxCount = std::numeric_limits<uint64_t>::max();

// Dividing first finds the overflow without causing it; a zero b skips the division.
uint64_t saturating_mul(uint64_t a, uint64_t b) { return (b != 0 && a > kMaxCount / b) ? kMaxCount : a * b; }

uint64_t saturating_add(uint64_t a, uint64_t b) { return a > kMaxCount - b ? kMaxCount : a + b; }

}  // namespace

// The count starts at the offset: 441000 frames in stereo give 882000 samples. Its initialiser
// reads sample_rate_ and channels_, so both must stay declared before it.
MeterSource::MeterSource(std::unique_ptr<SampleSource> inner, std::shared_ptr<MeterState> meter, double start_secs)
    : inner_(std::move(inner)),
      meter_(std::move(meter)),
      sample_rate_(inner_->sample_rate()),
      channels_(inner_->channels()),
      samples_played_(saturating_mul(frames_in(start_secs, sample_rate_), channels_ < 1 ? 1 : channels_)) {
  meter_->sources_playing.fetch_add(1);
}

MeterSource::~MeterSource() {
  if (playing_) meter_->sources_playing.fetch_sub(1);
}

size_t MeterSource::read(float* out, size_t frames) {
  const size_t got = inner_->read(out, frames);
  if (got < frames && playing_) {  // a short read is the end
    playing_ = false;
    meter_->sources_playing.fetch_sub(1);
  }
  if (got == 0) return 0;
  const size_t width = channels_ < 1 ? 1 : channels_;

  // A NaN never compares greater, so it never becomes a peak.
  float left = 0.0f;
  float right = 0.0f;
  if (channels_ == 2) {
    for (size_t i = 0; i < got; ++i) {
      const float l = std::fabs(out[2 * i]);
      const float r = std::fabs(out[2 * i + 1]);
      if (l > left) left = l;
      if (r > right) right = r;
    }
  } else {
    // One channel, or three and more: every sample feeds the left side.
    for (size_t i = 0; i < got * width; ++i) {
      const float s = std::fabs(out[i]);
      if (s > left) left = s;
    }
  }
  samples_played_ = saturating_add(samples_played_, got * width);

  // Unmetered on contention; the count above still advances.
  if (meter_->lock.try_lock()) {
    // Peaks only rise here, so a quiet block cannot hide a louder one the meter has yet to read.
    if (left > meter_->left_peak) meter_->left_peak = left;
    if (right > meter_->right_peak) meter_->right_peak = right;
    const uint32_t rate = sample_rate_ == 0 ? 1 : sample_rate_;
    meter_->position_secs = static_cast<double>(samples_played_ / width) / static_cast<double>(rate);
    meter_->lock.unlock();
  }
  return got;
}

}  // namespace audio
