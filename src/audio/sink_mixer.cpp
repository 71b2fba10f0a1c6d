/*
 * Plays queued sources one after another into the device's buffer, converting those whose format
 * differs. append() builds a Voice on the player thread and passes it through incoming_. render()
 * moves it into playing_, and fill() pulls from the front voice until it finishes. The pointer
 * then returns through finished_, and release_finished() deletes it on the player thread.
 * held_voices_ lists the same voices for the player and caps their number, which is why pushes
 * made from the callback need no check for room.
 */
#include "audio/sink_mixer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace audio {
namespace {

// A block of input converts to about one SDL_AudioStream packet.
constexpr size_t kConvertedBlockBytes = 4096;
constexpr size_t kMaxBlockFrames = 4096;
// Twice the largest block: found by measuring SDL 2.26, whose stream stages
// its input and keeps every packet it has ever needed.
constexpr size_t kWarmUpFrames = 2 * kMaxBlockFrames;

}  // namespace

struct SinkMixer::Voice {
  // Set on the player thread before the hand-over, then callback thread only.
  std::unique_ptr<SampleSource> source;
  SDL_AudioStream* converter = nullptr;  // none when the formats already match
  std::unique_ptr<float[]> block;
  size_t block_frames = 0;
  // input_done means the source has run out and the converter was flushed; finished means that the
  // last converted frame has been taken too.
  bool input_done = false;
  bool finished = false;

  Voice() = default;
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;
  ~Voice() {
    if (converter) SDL_FreeAudioStream(converter);
  }

  // Up to `frames` device frames; sets finished at the end of the source.
  size_t pull(float* out, size_t frames, size_t out_channels) {
    if (!converter) {
      const size_t got = source->read(out, frames);
      // A short read counts as the end, so a source may return fewer frames than asked only when
      // it has no more.
      if (got < frames) finished = true;
      return got;
    }
    const size_t frame_bytes = out_channels * sizeof(float);
    const size_t in_frame_bytes = source->channels() * sizeof(float);
    size_t done = 0;
    while (done < frames) {
      // Converted bytes are taken first, and the source is read only when this gives 0. After the
      // flush, 0 means that the tail is out as well.
      const int got =
          SDL_AudioStreamGet(converter, out + done * out_channels, static_cast<int>((frames - done) * frame_bytes));
      if (got < 0) {
        finished = true;
        break;
      }
      if (got > 0) {
        done += static_cast<size_t>(got) / frame_bytes;
        continue;
      }
      if (input_done) {
        finished = true;
        break;
      }
      const size_t read = source->read(block.get(), block_frames);
      if (read > 0) SDL_AudioStreamPut(converter, block.get(), static_cast<int>(read * in_frame_bytes));
      if (read < block_frames) {
        // Without the flush the converter would keep back its last frames and the end of the
        // source would be cut off.
        SDL_AudioStreamFlush(converter);
        input_done = true;
      }
    }
    return done;
  }
};

SinkMixer::SinkMixer(OutputFormat format) : format_(format) {}

// Each voice sits in just one of these three places. held_voices_ points to the same voices, so
// deleting through it as well would free them twice.
SinkMixer::~SinkMixer() {
  for (size_t i = 0; i < playing_count_; ++i) delete playing_[i];
  incoming_.consume_all([](Voice* v) { delete v; });
  finished_.consume_all([](Voice* v) { delete v; });
}

bool SinkMixer::append(std::unique_ptr<SampleSource> source) {
  // Voices already played are freed first, so their places count as free in the limit below.
  // Whenever false is returned, the source is destroyed.
  release_finished();
  if (held_ >= kMaxSources) return false;
  auto voice = std::make_unique<Voice>();
  const uint16_t in_channels = source->channels();
  const uint32_t in_rate = source->sample_rate();
  if (in_channels != format_.channels || in_rate != format_.sample_rate) {
    // These limits keep the casts to Uint8 and int below from changing the values.
    if (in_channels < 1 || in_channels > 255 || in_rate < 1 || in_rate > INT32_MAX) return false;
    voice->converter =
        SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(in_channels), static_cast<int>(in_rate), AUDIO_F32SYS,
                           static_cast<Uint8>(format_.channels), static_cast<int>(format_.sample_rate));
    if (!voice->converter) return false;
    const double out_frames = static_cast<double>(kConvertedBlockBytes) / (format_.channels * sizeof(float));
    const double in_frames = out_frames * in_rate / format_.sample_rate * 0.9;  // 0.9: room for rounding
    // For 44100 Hz into 48000 Hz stereo: 4096 / 8 = 512 frames out, 512 * 44100 / 48000 * 0.9 =
    // 423 frames in. The lower bound matters: with a block of 0 frames no read would count as
    // short, and pull() would never end.
    voice->block_frames = std::clamp<size_t>(static_cast<size_t>(in_frames), 16, kMaxBlockFrames);
    voice->block = std::make_unique<float[]>(voice->block_frames * in_channels);
    // Silence through the stream, with its end, makes it grow its buffers
    // here rather than on the callback thread; the flush leaves it as new.
    const std::vector<float> silence(kWarmUpFrames * in_channels, 0.0f);
    SDL_AudioStreamPut(voice->converter, silence.data(), static_cast<int>(silence.size() * sizeof(float)));
    SDL_AudioStreamFlush(voice->converter);
    std::vector<float> drain(kConvertedBlockBytes);
    // All the silence must come out here, or it would play ahead of the source.
    while (SDL_AudioStreamGet(voice->converter, drain.data(), static_cast<int>(drain.size() * sizeof(float))) > 0) {
    }
  }
  voice->source = std::move(source);
  // The push publishes the voice, and the callback may read from it at once, so everything in it
  // is set before.
  if (!incoming_.push(voice.get())) return false;
  held_voices_[held_++] = voice.release();
  return true;
}

uint64_t SinkMixer::request_clear() {
  // The pause comes before the count, so a render() that sees the request also sees the pause.
  set_paused(true);
  return clear_requested_.fetch_add(1, std::memory_order_acq_rel) + 1;
}

void SinkMixer::clear_excluded() {
  // One drop answers every request so far: with 3 requested and 1 done, tickets 2 and 3 are met
  // together.
  const uint64_t wanted = clear_requested_.load(std::memory_order_acquire);
  if (clear_done_.load(std::memory_order_acquire) >= wanted) return;
  drop_all();
  clear_done_.store(wanted, std::memory_order_release);
}

void SinkMixer::release_finished() {
  finished_.consume_all([this](Voice* v) {
    const auto end = held_voices_.begin() + held_;
    // The search always hits, since append() records each voice it has pushed. With A, B, C held
    // and B finished, A, C remain.
    const auto at = std::find(held_voices_.begin(), end, v);
    std::move(at + 1, end, at);
    --held_;
    delete v;
  });
}

bool SinkMixer::refill() {
  release_finished();
  bool more = false;
  // refill() stands left of the ||, so it runs for every source even once more is true.
  for (size_t i = 0; i < held_; ++i) more = held_voices_[i]->source->refill() || more;
  return more;
}

// Hands voices back instead of deleting them, as this also runs on the callback thread. It takes
// all of incoming_, including a source appended after the request but before the clear is carried
// out.
void SinkMixer::drop_all() {
  for (size_t i = 0; i < playing_count_; ++i) finished_.push(playing_[i]);
  playing_count_ = 0;
  incoming_.consume_all([this](Voice* v) { finished_.push(v); });
}

size_t SinkMixer::fill(float* out, size_t frames) {
  size_t done = 0;
  while (done < frames && playing_count_ > 0) {
    Voice& voice = *playing_[0];
    // pull() returns less than asked only with finished set. The loop then goes on with the next
    // source in the same buffer, leaving no gap.
    done += voice.pull(out + done * format_.channels, frames - done, format_.channels);
    if (voice.finished) {
      // finished_ has room: at most kMaxSources voices exist at any time.
      finished_.push(playing_[0]);
      std::move(playing_.begin() + 1, playing_.begin() + playing_count_, playing_.begin());
      --playing_count_;
    }
  }
  return done;
}

void SinkMixer::render(float* out, size_t frames) {
  const uint64_t wanted = clear_requested_.load(std::memory_order_acquire);
  if (clear_done_.load(std::memory_order_relaxed) < wanted) {
    drop_all();
    // Stored after the drop, so once clear_done() is true the dropped voices already wait in
    // finished_.
    clear_done_.store(wanted, std::memory_order_release);
  }
  while (playing_count_ < kMaxSources) {
    Voice* next = nullptr;
    if (!incoming_.pop(next)) break;
    playing_[playing_count_++] = next;
  }

  const size_t samples = frames * format_.channels;
  size_t done = 0;
  // While paused nothing is pulled: the sources keep their place and the whole buffer becomes
  // silence.
  if (!paused_.load(std::memory_order_acquire)) done = fill(out, frames) * format_.channels;
  const float volume = volume_.load(std::memory_order_relaxed);
  if (volume != 1.0f) {
    for (size_t i = 0; i < done; ++i) out[i] *= volume;
  }
  std::fill(out + done, out + samples, 0.0f);
}

}  // namespace audio
