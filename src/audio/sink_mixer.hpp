#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <boost/lockfree/spsc_queue.hpp>

#include "audio/sample_source.hpp"

namespace audio {

// The rate and channel count the output device takes, 32-bit float samples.
struct OutputFormat {
  uint32_t sample_rate;
  uint16_t channels;
};

// The sink's queue of sources as the audio callback plays it. The player
// thread hands sources over and takes them back through two wait-free
// queues, so the callback never allocates, frees or waits; each source is
// converted to the device's rate and channels by an SDL_AudioStream made
// and warmed up on the player thread.
class SinkMixer {
 public:
  static constexpr size_t kMaxSources = 8;

  explicit SinkMixer(OutputFormat format);
  // Frees every source; only once the callback can no longer run.
  ~SinkMixer();
  SinkMixer(const SinkMixer&) = delete;
  SinkMixer& operator=(const SinkMixer&) = delete;

  // Player thread. False when the source cannot be converted to the
  // device's format or kMaxSources are already held.
  bool append(std::unique_ptr<SampleSource> source);
  void set_volume(float factor) { volume_.store(factor, std::memory_order_relaxed); }
  void set_paused(bool paused) { paused_.store(paused, std::memory_order_release); }
  // Pauses and asks the callback to drop every source; answers the ticket
  // that clear_done() reports on.
  uint64_t request_clear();
  bool clear_done(uint64_t ticket) const { return clear_done_.load(std::memory_order_acquire) >= ticket; }
  // Carries out a requested clear itself; only while the callback is excluded.
  void clear_excluded();
  // Frees the sources that the callback has let go of.
  void release_finished();
  // Nothing left to play: paused, or every source handed back. Player thread,
  // after release_finished().
  bool idle() const { return paused_.load(std::memory_order_acquire) || held_ == 0; }
  // No source held at all, so a clear has nothing to wait for. Player thread,
  // after release_finished().
  bool holds_nothing() const { return held_ == 0; }
  // Player thread: lets every held source read ahead; answers whether one
  // still wants more.
  bool refill();

  // Runs on the audio callback thread: fills `frames` device frames.
  void render(float* out, size_t frames);

  OutputFormat format() const { return format_; }

 private:
  struct Voice;

  void drop_all();
  size_t fill(float* out, size_t frames);

  // Set once.
  OutputFormat format_;
  // Shared between the player thread and the callback.
  std::atomic<float> volume_{1.0f};
  std::atomic<bool> paused_{false};
  std::atomic<uint64_t> clear_requested_{0};
  std::atomic<uint64_t> clear_done_{0};
  boost::lockfree::spsc_queue<Voice*, boost::lockfree::capacity<kMaxSources>> incoming_;  // player -> callback
  boost::lockfree::spsc_queue<Voice*, boost::lockfree::capacity<kMaxSources>> finished_;  // callback -> player
  // Audio callback thread only (or the player while the callback is excluded).
  std::array<Voice*, kMaxSources> playing_{};
  size_t playing_count_ = 0;
  // Player thread only: every voice made and not yet freed.
  std::array<Voice*, kMaxSources> held_voices_{};
  size_t held_ = 0;
};

}  // namespace audio
