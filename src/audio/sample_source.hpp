#pragma once

#include <cstddef>
#include <cstdint>

namespace audio {

// A pull source of 32-bit float frames, channels interleaved. Sources compose
// by wrapping one another; the outermost one is pulled by the sink.
class SampleSource {
 public:
  virtual ~SampleSource() = default;

  // Fills up to `frames` frames into `out`; fewer than asked means the end.
  // Once in a sink, runs on the audio callback thread.
  virtual size_t read(float* out, size_t frames) = 0;

  virtual uint16_t channels() const = 0;
  virtual uint32_t sample_rate() const = 0;

  // Moves to the frame with this index so that the next read starts exactly
  // there. Sources that cannot do so exactly answer false and stay put.
  virtual bool seek_exact(uint64_t /*frame*/) { return false; }

  // How many frames the whole stream holds, when the source knows; 0 otherwise.
  virtual uint64_t length_frames() const { return 0; }

  // Reads ahead into a buffer the source keeps for the audio callback. Runs on
  // the player thread, beside read() on the callback; answers whether the
  // source still wants more. Only sources that read ahead (or wrap one) do so.
  virtual bool refill() { return false; }
};

}  // namespace audio
