/*
 * Wraps a source to change what its reader gets: a fade at the start, or endless repetition. Each
 * wrapper's read() calls the inner source on the same thread and treats a short read as its end.
 * RepeatSource goes through three stages: the block read at construction, the rest of the inner
 * source with a copy kept, then the kept copy over and over.
 */
#include "audio/source_adaptors.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace audio {
namespace {

constexpr size_t kBlockFrames = 4096;

}  // namespace

void skip_frames(SampleSource& source, uint64_t frames) {
  // The seek takes a position while reading drops a count, so the two agree only for a source
  // still at its start.
  if (frames == 0 || source.seek_exact(frames)) return;
  std::vector<float> scratch(kBlockFrames * std::max<uint16_t>(source.channels(), 1));
  while (frames > 0) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(frames, kBlockFrames));
    const size_t got = source.read(scratch.data(), want);
    frames -= got;
    if (got < want) break;
  }
}

FadeInSource::FadeInSource(std::unique_ptr<SampleSource> inner, double fade_secs)
    : inner_(std::move(inner)), fade_frames_(fade_secs * static_cast<double>(inner_->sample_rate())) {}

size_t FadeInSource::read(float* out, size_t frames) {
  const size_t got = inner_->read(out, frames);
  const size_t width = std::max<uint16_t>(inner_->channels(), 1);
  // The count runs on across reads. A 2 s fade at 44100 Hz spans 88200 frames, and frame 22050
  // gets gain 0.25. With a fade of 0 the loop never starts, so nothing is divided by 0.
  for (size_t i = 0; i < got && static_cast<double>(elapsed_frames_) < fade_frames_; ++i, ++elapsed_frames_) {
    const float gain = static_cast<float>(static_cast<double>(elapsed_frames_) / fade_frames_);
    for (size_t c = 0; c < width; ++c) out[i * width + c] *= gain;
  }
  return got;
}

RepeatSource::RepeatSource(std::unique_ptr<SampleSource> inner, uint64_t capacity_frames)
    : inner_(std::move(inner)),
      width_(std::max<uint16_t>(inner_->channels(), 1)),
      capacity_frames_(std::max<uint64_t>(capacity_frames, kBlockFrames)),
      store_(nullptr) {
  // Written as divisions because the product itself could wrap around and pass the test.
  if (capacity_frames_ > SIZE_MAX / sizeof(float) / width_) throw std::bad_alloc();
  // Left uninitialised: the pages are only touched as the first pass fills them.
  store_.reset(new float[capacity_frames_ * width_]);
  // The capacity is at least kBlockFrames, so this read always fits.
  stored_frames_ = inner_->read(store_.get(), kBlockFrames);
  inner_done_ = stored_frames_ < kBlockFrames;
  empty_ = stored_frames_ == 0;
}

size_t RepeatSource::copy_from_store(float* out, uint64_t from, size_t frames) const {
  const size_t n = static_cast<size_t>(std::min<uint64_t>(frames, stored_frames_ - from));
  std::memcpy(out, store_.get() + from * width_, n * width_ * sizeof(float));
  return n;
}

size_t RepeatSource::read(float* out, size_t frames) {
  size_t done = 0;
  while (done < frames) {
    float* at = out + done * width_;
    if (replaying_) {
      // With nothing stored, the loop would spin forever without this exit.
      if (stored_frames_ == 0) break;
      const size_t n = copy_from_store(at, replay_pos_, frames - done);
      // With 10 frames stored, position 8 and 5 wanted, 2 are copied, the position wraps to 0 and
      // the next turn copies 3.
      replay_pos_ = replay_pos_ + n == stored_frames_ ? 0 : replay_pos_ + n;
      done += n;
    } else if (first_pass_played_ < stored_frames_) {
      // The block read ahead at construction.
      const size_t n = copy_from_store(at, first_pass_played_, frames - done);
      first_pass_played_ += n;
      done += n;
    } else if (!inner_done_) {
      const size_t want = frames - done;
      const size_t got = inner_->read(at, want);
      // Past the reserved room the rest of the first pass plays but is not kept.
      const size_t keep = static_cast<size_t>(std::min<uint64_t>(got, capacity_frames_ - stored_frames_));
      if (stored_frames_ == first_pass_played_ && keep > 0) {
        std::memcpy(store_.get() + stored_frames_ * width_, at, keep * width_ * sizeof(float));
        stored_frames_ += keep;
      }
      first_pass_played_ += got;
      done += got;
      if (got < want) inner_done_ = true;
    } else {
      replaying_ = true;
      replay_pos_ = 0;
    }
  }
  return done;
}

}  // namespace audio
