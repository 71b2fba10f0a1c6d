#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "audio/wake_signal.hpp"

namespace audio {

// Peaks and play position, shared by the metering source (audio callback
// thread) and the meter thread. Both only ever try the lock.
struct MeterState {
  std::mutex lock;
  // Shared; guarded by lock.
  float left_peak = 0.0f;   // left (or only) channel, since the meter last read it
  float right_peak = 0.0f;  // stays 0 unless the source has exactly two channels
  double position_secs = 0.0;
  // Shared, no lock: metering sources that exist and have not run out. While
  // one does, a pause in the sound is an output that fell behind, not the end.
  std::atomic<uint32_t> sources_playing = 0;
  // Player thread -> meter thread: a track started, so the resting meter
  // ticks again. Its own lock; the audio callback never touches it.
  WakeSignal track_started;
};

}  // namespace audio
