#pragma once

#include <algorithm>
#include <cmath>

namespace audio {

// What the player honours of the values a page sends. A real page stays far
// inside (fades of 0 to 10 s, gains of -20 to +10 dB); beyond them a value is
// clamped, so an absurd command keeps its meaning but can neither hold the
// player thread for days nor turn the sound infinite.
inline constexpr float MAX_FADE_SECS = 60.0f;      // fade-in and fade-out lengths
inline constexpr float MIN_SONG_GAIN_DB = -60.0f;  // per-song gain
inline constexpr float MAX_SONG_GAIN_DB = 60.0f;

// A fade length within 0 to MAX_FADE_SECS; NaN stays NaN, for the caller to treat.
inline float bounded_fade_secs(float secs) { return std::isnan(secs) ? secs : std::clamp(secs, 0.0f, MAX_FADE_SECS); }

// A per-song gain in dB as a linear factor, the dB within the bounds above.
inline float song_gain_of_db(float db) {
  const float bounded = std::isnan(db) ? 0.0f : std::clamp(db, MIN_SONG_GAIN_DB, MAX_SONG_GAIN_DB);
  return std::pow(10.0f, bounded / 20.0f);
}

// A master volume within 0 to 1; NaN is silence.
inline float bounded_master_volume(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

}  // namespace audio
