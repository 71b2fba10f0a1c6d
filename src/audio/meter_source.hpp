#pragma once

#include <cstdint>
#include <memory>

#include "audio/meter_state.hpp"
#include "audio/sample_source.hpp"

namespace audio {

// The last element of every playback chain: passes the frames on unchanged
// and records each side's peak and the play position in the MeterState.
class MeterSource final : public SampleSource {
 public:
  // For a chain whose sound begins start_secs into the file; reads the rate
  // and channel count of inner now. Runs on the player thread.
  MeterSource(std::unique_ptr<SampleSource> inner, std::shared_ptr<MeterState> meter, double start_secs);
  ~MeterSource() override;
  MeterSource(const MeterSource&) = delete;
  MeterSource& operator=(const MeterSource&) = delete;

  // Runs on the audio callback thread: no allocation, the lock only tried.
  size_t read(float* out, size_t frames) override;

  uint16_t channels() const override { return inner_->channels(); }
  uint32_t sample_rate() const override { return inner_->sample_rate(); }
  uint64_t length_frames() const override { return inner_->length_frames(); }
  // Runs on the player thread: the read-ahead below is filled through here.
  bool refill() override { return inner_->refill(); }

 private:
  // Set once.
  std::unique_ptr<SampleSource> inner_;
  std::shared_ptr<MeterState> meter_;
  uint32_t sample_rate_;
  uint16_t channels_;
  // Audio callback thread only.
  uint64_t samples_played_;  // all channels, counted from the start of the file
  bool playing_ = true;      // counted in meter_->sources_playing until the inner source runs out
};

}  // namespace audio
