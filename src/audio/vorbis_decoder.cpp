/*
 * Decodes Ogg Vorbis from a BufferedFile into interleaved float frames. open_vorbis_decoder()
 * rewinds the file, gives it to a decoder and opens the stream, which fixes the channel count,
 * rate and length. libvorbisfile then reaches the file through the callbacks below. read() and
 * seek_exact() share at_end_, which stops decoding until a seek succeeds.
 */
#include "audio/vorbis_decoder.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>

namespace audio {
namespace {

size_t file_read(void* out, size_t size, size_t count, void* user) {
  // The library expects a count of items, as from fread; the test avoids dividing by a size of 0.
  return static_cast<BufferedFile*>(user)->read(out, size * count) / (size ? size : 1);
}
int file_seek(void* user, ogg_int64_t offset, int whence) {
  return static_cast<BufferedFile*>(user)->seek(offset, whence);
}
long file_tell(void* user) { return static_cast<long>(static_cast<BufferedFile*>(user)->tell()); }

// There is no close callback: the decoder's file_ owns the file and frees it after ov_clear() has
// run in the destructor.
const ov_callbacks kBufferedFileCallbacks{file_read, file_seek, nullptr, file_tell};

class VorbisDecoder final : public SampleSource {
 public:
  explicit VorbisDecoder(std::unique_ptr<BufferedFile> file) : file_(std::move(file)) {}
  ~VorbisDecoder() override {
    if (opened_) ov_clear(&vorbis_);
  }
  VorbisDecoder(const VorbisDecoder&) = delete;
  VorbisDecoder& operator=(const VorbisDecoder&) = delete;

  bool open() {
    if (ov_open_callbacks(file_.get(), &vorbis_, nullptr, 0, kBufferedFileCallbacks) != 0) return false;
    // Set before the checks below, so the destructor also clears a stream that opened but is then
    // refused.
    opened_ = true;
    const vorbis_info* info = ov_info(&vorbis_, -1);
    if (!info || info->channels < 1 || info->rate < 1) return false;
    channels_ = static_cast<uint16_t>(info->channels);
    rate_ = static_cast<uint32_t>(info->rate);
    const ogg_int64_t total = ov_pcm_total(&vorbis_, -1);
    // A negative total is an error code, as for a stream that cannot seek. It becomes 0, and
    // seek_exact() then checks no upper limit.
    length_ = total > 0 ? static_cast<uint64_t>(total) : 0;
    return true;
  }

  size_t read(float* out, size_t frames) override {
    size_t done = 0;
    while (!at_end_ && done < frames) {
      float** planes = nullptr;
      int section = 0;
      const long got =
          ov_read_float(&vorbis_, &planes, static_cast<int>(std::min<size_t>(frames - done, 4096)), &section);
      if (got == OV_HOLE) continue;  // a gap in the data: decoding resumes after it
      const vorbis_info* info = ov_info(&vorbis_, section);
      // The end, a damaged stream, or a chained stream that changes its layout.
      if (got <= 0 || !info || info->channels != channels_) {
        at_end_ = true;
        break;
      }
      for (long i = 0; i < got; ++i) {
        // The library gives one array per channel. In stereo with done 100, i 5 and c 1, the
        // sample goes to out[211].
        for (uint16_t c = 0; c < channels_; ++c) out[(done + i) * channels_ + c] = planes[c][i];
      }
      done += static_cast<size_t>(got);
    }
    return done;
  }

  uint16_t channels() const override { return channels_; }
  uint32_t sample_rate() const override { return rate_; }
  uint64_t length_frames() const override { return length_; }

  bool seek_exact(uint64_t frame) override {
    if (length_ > 0 && frame >= length_) {
      // A position at or past the end counts as reached without moving the stream; the next read()
      // returns 0.
      at_end_ = true;
      return true;
    }
    // On false, skip_frames() falls back to reading and discarding.
    if (ov_pcm_seek(&vorbis_, static_cast<ogg_int64_t>(frame)) != 0) return false;
    at_end_ = false;
    return true;
  }

 private:
  // Player thread until appended, then audio callback thread only.
  std::unique_ptr<BufferedFile> file_;
  OggVorbis_File vorbis_{};
  bool opened_ = false;
  uint16_t channels_ = 0;
  uint32_t rate_ = 0;
  uint64_t length_ = 0;
  bool at_end_ = false;
};

}  // namespace

std::expected<std::unique_ptr<SampleSource>, std::string> open_vorbis_decoder(std::unique_ptr<BufferedFile> file) {
  // The library starts at the file's current position, so bytes read earlier would be missing from
  // the stream.
  if (file->seek(0, SEEK_SET) != 0) return std::unexpected("cannot rewind the Ogg Vorbis file");
  auto decoder = std::make_unique<VorbisDecoder>(std::move(file));
  if (!decoder->open()) return std::unexpected("cannot decode the Ogg Vorbis stream");
  return decoder;
}

}  // namespace audio
