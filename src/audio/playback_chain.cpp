#include "audio/playback_chain.hpp"

#include <cmath>
#include <new>

#include "audio/bgm_limits.hpp"
#include "audio/decoder.hpp"
#include "audio/frame_count.hpp"
#include "audio/meter_source.hpp"
#include "audio/prefetch_source.hpp"
#include "audio/source_adaptors.hpp"

namespace audio {
namespace {

constexpr double kTwoTo64 = 18446744073709551616.0;

// The start offset becomes a duration: finite, not negative, below 2^64
// seconds. One past the track's end costs no more than decoding the track.
bool is_valid_offset(double secs) { return std::isfinite(secs) && secs >= 0.0 && secs < kTwoTo64; }

// A fade-in must be finite and not negative; past MAX_FADE_SECS it is clamped.
bool is_valid_fade(float secs) { return std::isfinite(secs) && secs >= 0.0f; }

// Room for the first pass of a repeat: the rest of the stream as the decoder
// reports it, with a margin for estimated lengths.
uint64_t repeat_capacity(const SampleSource& source, uint64_t start_frame) {
  const uint64_t rate = source.sample_rate();
  const uint64_t length = source.length_frames();
  if (length == 0) return rate * 3600;  // length unknown: an hour of room
  const uint64_t rest = length > start_frame ? length - start_frame : 0;
  return rest + rest / 16 + rate;
}

}  // namespace

std::expected<std::unique_ptr<SampleSource>, std::string> build_playback_chain(const bgm::Play& play,
                                                                               std::shared_ptr<MeterState> meter,
                                                                               ReadAhead read_ahead) {
  if (!is_valid_offset(play.start_secs)) return std::unexpected("start offset out of range");
  if (!is_valid_fade(play.fade_in_secs)) return std::unexpected("fade-in length out of range");

  auto decoded = open_decoder(play.path);
  if (!decoded) return std::unexpected(std::move(decoded).error());
  std::unique_ptr<SampleSource> chain = std::move(*decoded);

  const uint64_t start_frame = frames_in(play.start_secs, chain->sample_rate());
  const uint64_t capacity = play.repeat_one ? repeat_capacity(*chain, start_frame) : 0;
  skip_frames(*chain, start_frame);
  const float fade_in_secs = bounded_fade_secs(play.fade_in_secs);
  if (fade_in_secs > 0.0f) chain = std::make_unique<FadeInSource>(std::move(chain), fade_in_secs);
  if (play.repeat_one) {
    try {
      chain = std::make_unique<RepeatSource>(std::move(chain), capacity);
    } catch (const std::bad_alloc&) {
      return std::unexpected("no memory to keep the track for repeating");
    }
  }
  if (read_ahead.secs > 0.0) {
    const uint32_t rate = chain->sample_rate();
    try {
      chain = std::make_unique<PrefetchSource>(std::move(chain), frames_in(read_ahead.secs, rate),
                                               frames_in(read_ahead.prime_secs, rate));
    } catch (const std::bad_alloc&) {
      return std::unexpected("no memory to decode ahead");
    }
  }
  return std::make_unique<MeterSource>(std::move(chain), std::move(meter), play.start_secs);
}

}  // namespace audio
