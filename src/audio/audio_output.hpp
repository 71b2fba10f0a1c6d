#pragma once

#include <functional>
#include <memory>

#include "audio/sample_source.hpp"

namespace audio {

// A play queue on an output: sources play one after the other at a linear
// volume factor. Used from the player thread only.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // Queues a source behind the ones already queued; false when the sink
  // cannot take it (the source is then dropped).
  virtual bool append(std::unique_ptr<SampleSource> source) = 0;
  virtual void set_volume(float factor) = 0;
  // Clears the pause flag and wakes a resting device; false when the device
  // cannot be woken (it has gone away).
  virtual bool play() = 0;
  // Drops every queued source, sets the pause flag and returns once the
  // output has let go of them.
  virtual void clear() = 0;
  // Lets the device rest (no callback, no wake-ups) when nothing is left to
  // play; answers whether it rests. play() wakes it again.
  virtual bool rest_if_idle() = 0;
  // Lets the queued sources decode ahead of the output; answers whether one
  // still wants more, so the caller knows to come back soon.
  virtual bool refill() = 0;
};

// An opened output device; it pulls the samples of its sink on its own
// callback thread.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // A new sink: empty, not paused, volume factor 1; nullptr when none can be made.
  virtual std::unique_ptr<AudioSink> create_sink() = 0;
};

// Opens the output device the player plays on; nullptr when there is none.
using OutputOpener = std::function<std::unique_ptr<AudioOutput>()>;

}  // namespace audio
