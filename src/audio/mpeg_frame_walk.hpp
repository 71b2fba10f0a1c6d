#pragma once

#include <cstdint>
#include <optional>

namespace audio {

// What the four bytes of one MPEG audio frame header tell.
struct MpegFrameHeader {
  uint32_t bytes;    // the whole frame, header included
  uint32_t samples;  // per channel
  uint32_t sample_rate;
  uint32_t stream_bits;  // version, layer and rate: the same in every frame of one stream
};

// The header at `bytes`, or none where no valid header starts (no sync, a
// reserved value, or the free format, whose frames tell no length).
std::optional<MpegFrameHeader> read_mpeg_frame_header(const unsigned char bytes[4]);

// Largest file whose frames the tag reader walks: about two hours at
// 320 kbit/s.
inline constexpr uint64_t MAX_WALKED_MPEG_BYTES = 256ull << 20;

// The play length in seconds of the MPEG audio file open at `fd`, found by
// walking its frame headers from `first_frame` (the offset of the first
// one) to the first place that holds none of the same stream, such as a tag
// at the end. Reads the file once, front to back, in blocks; none when the
// file holds more than MAX_WALKED_MPEG_BYTES or no frame at that offset.
std::optional<double> walked_mpeg_duration(int fd, uint64_t first_frame);

}  // namespace audio
