/*
 * Works out how long an MPEG audio file plays by adding up the samples its frame headers announce.
 * The walk parses one header, jumps ahead by the frame size computed from it and expects the next
 * header exactly there, so the sound data is never decoded. The first header fixes the stream's
 * format, and the walk stops at the first place that does not match it.
 */
#include "audio/mpeg_frame_walk.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace audio {
namespace {

// kbit/s by bitrate index; index 0 is the free format, 15 is reserved.
using Bitrates = std::array<uint16_t, 15>;
constexpr Bitrates kMpeg1Layer1 = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};
constexpr Bitrates kMpeg1Layer2 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
constexpr Bitrates kMpeg1Layer3 = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr Bitrates kMpeg2Layer1 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256};
constexpr Bitrates kMpeg2Layer23 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

const Bitrates& bitrates_of(bool mpeg1, uint32_t layer) {
  if (!mpeg1) return layer == 1 ? kMpeg2Layer1 : kMpeg2Layer23;
  if (layer == 1) return kMpeg1Layer1;
  return layer == 2 ? kMpeg1Layer2 : kMpeg1Layer3;
}

// Headers are looked at in blocks of this size.
constexpr size_t kBlockBytes = 64 * 1024;

}  // namespace

std::optional<MpegFrameHeader> read_mpeg_frame_header(const unsigned char bytes[4]) {
  const uint32_t h = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
  if ((h >> 21) != 0x7ff) return std::nullopt;
  const uint32_t version = (h >> 19) & 3;      // 0: 2.5, 1: reserved, 2: 2, 3: 1
  const uint32_t layer = 4 - ((h >> 17) & 3);  // 4 is the reserved value 0
  const uint32_t bitrate_index = (h >> 12) & 15;
  const uint32_t rate_index = (h >> 10) & 3;
  if (version == 1 || layer == 4 || bitrate_index == 0 || bitrate_index == 15 || rate_index == 3) return std::nullopt;

  const bool mpeg1 = version == 3;
  const Bitrates& table = bitrates_of(mpeg1, layer);
  constexpr uint32_t kMpeg1Rates[3] = {44100, 48000, 32000};
  // The other versions use the same rates halved or quartered: index 0 gives 44100, 22050 or
  // 11025.
  const uint32_t rate = kMpeg1Rates[rate_index] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  const uint32_t bitrate = table[bitrate_index] * 1000u;
  const uint32_t padding = (h >> 9) & 1;

  MpegFrameHeader header{};
  header.sample_rate = rate;
  // Bitrate and padding are left out because they may change from frame to frame, so a variable
  // bitrate does not end the walk.
  header.stream_bits = ((h >> 17) & 0xf) << 2 | rate_index;  // version, layer, rate
  if (layer == 1) {
    header.samples = 384;
    // Layer 1 is sized in units of four bytes, so the division must round down before the
    // multiplication: 384 kbit/s at 44100 Hz gives 104 units, 416 bytes, or 420 with padding.
    header.bytes = (12 * bitrate / rate + padding) * 4;
  } else if (layer == 3 && !mpeg1) {
    header.samples = 576;
    header.bytes = 72 * bitrate / rate + padding;
  } else {
    header.samples = 1152;
    // For example, 128 kbit/s at 44100 Hz gives 417 bytes, or 418 with padding.
    header.bytes = 144 * bitrate / rate + padding;
  }
  return header;
}

std::optional<double> walked_mpeg_duration(int fd, uint64_t first_frame) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return std::nullopt;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > MAX_WALKED_MPEG_BYTES) return std::nullopt;

  std::vector<unsigned char> block(kBlockBytes);
  uint64_t block_start = 0;
  size_t block_bytes = 0;
  uint64_t samples = 0;
  std::optional<MpegFrameHeader> first;
  // Each frame moves on by at least its header, and the walk ends at the
  // size seen at the start: linear, even in a file that grows meanwhile.
  for (uint64_t at = first_frame; at + 4 <= size;) {
    // A header that straddles the block's end is read again from its own first byte, so its four
    // bytes always lie together. The empty block at the start forces the first read.
    if (at < block_start || at + 4 > block_start + block_bytes) {
      const ssize_t got = pread(fd, block.data(), block.size(), static_cast<off_t>(at));
      if (got < 4) break;
      block_start = at;
      block_bytes = static_cast<size_t>(got);
    }
    const auto header = read_mpeg_frame_header(block.data() + (at - block_start));
    // A last frame cut short by the end of the file is not counted.
    if (!header || (first && header->stream_bits != first->stream_bits) || at + header->bytes > size) break;
    if (!first) first = header;
    samples += header->samples;
    at += header->bytes;
  }
  if (!first) return std::nullopt;
  return static_cast<double>(samples) / static_cast<double>(first->sample_rate);
}

}  // namespace audio
