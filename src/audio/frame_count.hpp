#pragma once

#include <cstdint>

namespace audio {

// The whole frames in `secs` at `rate`: none for a length that is not above
// zero (NaN included), the largest count for one that does not fit 64 bits.
inline uint64_t frames_in(double secs, uint32_t rate) {
  const double frames = secs * static_cast<double>(rate);
  if (!(frames > 0.0)) return 0;
  if (frames >= 18446744073709551616.0) return UINT64_MAX;  // 2^64
  return static_cast<uint64_t>(frames);
}

}  // namespace audio
