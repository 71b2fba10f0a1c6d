/*
 * Keeps a ring of decoded frames between one filling and one reading thread, without a lock.
 * written_ and taken_ only grow: their difference is what the ring holds, and each modulo the
 * capacity is a place in it. Each side publishes its counter with a release store after touching
 * the ring, and the other side loads it with acquire before relying on it.
 */
#include "audio/prefetch_source.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace audio {
namespace {

// The most one inner read asks for, so a refill hands frames over as it goes.
constexpr size_t kBlockFrames = 4096;

}  // namespace

PrefetchSource::PrefetchSource(std::unique_ptr<SampleSource> inner, size_t capacity_frames, size_t prime_frames)
    : inner_(std::move(inner)),
      channels_(inner_->channels()),
      sample_rate_(inner_->sample_rate()),
      length_frames_(inner_->length_frames()),
      width_(std::max<uint16_t>(channels_, 1)),
      capacity_(std::max(capacity_frames, kBlockFrames)) {
  // Checked before the product is formed, since a wrapped size would allocate a ring far too
  // small.
  if (capacity_ > SIZE_MAX / sizeof(float) / width_) throw std::bad_alloc();
  ring_ = std::make_unique<float[]>(capacity_ * width_);  // zeroed: the pages are touched here, not on the callback
  fill_up_to(std::min(prime_frames, capacity_));
}

PrefetchSource::~PrefetchSource() = default;

size_t PrefetchSource::read(float* out, size_t frames) {
  const bool ended = ended_.load(std::memory_order_acquire);  // before written_: once set, written_ is final
  const uint64_t written = written_.load(std::memory_order_acquire);
  const uint64_t taken = taken_.load(std::memory_order_relaxed);
  const size_t n = static_cast<size_t>(std::min<uint64_t>(written - taken, frames));
  const size_t at = static_cast<size_t>(taken % capacity_);
  // The copy splits where the ring wraps: with a capacity of 48000, 1024 frames from place 47000
  // are 1000 up to the end and 24 from the start.
  const size_t first = std::min(n, capacity_ - at);
  std::memcpy(out, ring_.get() + at * width_, first * width_ * sizeof(float));
  std::memcpy(out + first * width_, ring_.get(), (n - first) * width_ * sizeof(float));
  // Stored only after both copies, or the filling thread could overwrite frames still being
  // copied.
  taken_.store(taken + n, std::memory_order_release);
  // If the end is set just after ended was loaded, this read pads with silence and a later one
  // reports the end.
  if (n == frames || ended) return n;
  std::memset(out + n * width_, 0, (frames - n) * width_ * sizeof(float));
  underrun_frames_.fetch_add(frames - n, std::memory_order_relaxed);
  return frames;
}

bool PrefetchSource::refill() { return fill_up_to(capacity_); }

bool PrefetchSource::fill_up_to(uint64_t frames) {
  if (ended_.load(std::memory_order_relaxed)) return false;
  uint64_t written = written_.load(std::memory_order_relaxed);
  for (;;) {
    const uint64_t held = written - taken_.load(std::memory_order_acquire);
    if (held >= frames) return true;
    const size_t at = static_cast<size_t>(written % capacity_);
    // Bounded by the free room asked for, the ring's end and the block size, so the inner source
    // can write straight into the ring in one piece.
    const size_t want = static_cast<size_t>(std::min<uint64_t>({frames - held, capacity_ - at, kBlockFrames}));
    const size_t got = inner_->read(ring_.get() + at * width_, want);
    written += got;
    written_.store(written, std::memory_order_release);
    if (got < want) {
      ended_.store(true, std::memory_order_release);
      return false;
    }
  }
}

}  // namespace audio
