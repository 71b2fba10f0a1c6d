#include "audio/mpeg_decoder.hpp"

#include <mpg123.h>
#include <sys/types.h>

#include <vector>

namespace audio {
namespace {

// After a seek the decoder lacks the bit reservoir and filter history of the
// frames before; decoding this many frames ahead of the target settles it.
constexpr uint64_t kSettleFrames = 16 * 1152;

struct Mpg123Deleter {
  void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};

mpg123_ssize_t file_read(void* user, void* out, size_t bytes) {
  return static_cast<mpg123_ssize_t>(static_cast<BufferedFile*>(user)->read(out, bytes));
}

off_t file_seek(void* user, off_t offset, int whence) {
  auto* file = static_cast<BufferedFile*>(user);
  if (file->seek(offset, whence) != 0) return -1;
  return static_cast<off_t>(file->tell());
}

// Quiet: a damaged frame is skipped, never written to stderr. Every rate
// the decoder knows, at the stream's own channel count, as 32-bit floats:
// no resampling, no remix.
bool set_up(mpg123_handle* handle) {
  if (mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0) != MPG123_OK) return false;
  if (mpg123_format_none(handle) != MPG123_OK) return false;
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) {
    if (mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK) return false;
  }
  return true;
}

class MpegDecoder final : public SampleSource {
 public:
  explicit MpegDecoder(std::unique_ptr<BufferedFile> file) : file_(std::move(file)) {}

  // Walks every frame once, so that the length is the count of the frames
  // the stream really holds (not an estimate from its first frame when no
  // frame-count header is there) and seeks land on the sample.
  std::expected<void, std::string> open() {
    int error = MPG123_OK;
    handle_.reset(mpg123_new(nullptr, &error));
    mpg123_handle* handle = handle_.get();
    if (!handle || !set_up(handle)) return std::unexpected("cannot set up the MPEG audio decoder");
    if (mpg123_replace_reader_handle(handle, file_read, file_seek, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, file_.get()) != MPG123_OK) {
      return std::unexpected("cannot open the MPEG audio stream");
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate < 1 || channels < 1) {
      return std::unexpected("no MPEG audio frame found");
    }
    if (encoding != MPG123_ENC_FLOAT_32) return std::unexpected("the MPEG audio decoder gives no 32-bit floats");
    // Later frames keep this format: one that changes it ends the stream.
    if (mpg123_format_none(handle) != MPG123_OK ||
        mpg123_format(handle, rate, channels, MPG123_ENC_FLOAT_32) != MPG123_OK) {
      return std::unexpected("cannot hold the MPEG audio format");
    }
    if (mpg123_scan(handle) != MPG123_OK) return std::unexpected("cannot walk the MPEG audio frames");
    const off_t length = mpg123_length(handle);
    if (mpg123_seek(handle, 0, SEEK_SET) != 0) return std::unexpected("cannot rewind the MPEG audio stream");
    rate_ = static_cast<uint32_t>(rate);
    channels_ = static_cast<uint16_t>(channels);
    length_ = length > 0 ? static_cast<uint64_t>(length) : 0;
    return {};
  }

  size_t read(float* out, size_t frames) override {
    const size_t frame_bytes = channels_ * sizeof(float);
    size_t done = 0;
    while (!at_end_ && done < frames) {
      size_t got = 0;
      const int status = mpg123_read(handle_.get(), reinterpret_cast<unsigned char*>(out + done * channels_),
                                     (frames - done) * frame_bytes, &got);
      done += got / frame_bytes;
      // The end, a damaged stream, or a frame of another format: nothing more comes.
      if ((status != MPG123_OK && status != MPG123_NEW_FORMAT) || (status == MPG123_OK && got == 0)) at_end_ = true;
    }
    return done;
  }

  uint16_t channels() const override { return channels_; }
  uint32_t sample_rate() const override { return rate_; }
  uint64_t length_frames() const override { return length_; }

  bool seek_exact(uint64_t frame) override {
    if (length_ > 0 && frame >= length_) {
      at_end_ = true;
      return true;
    }
    const uint64_t landing = frame > kSettleFrames ? frame - kSettleFrames : 0;
    if (mpg123_seek(handle_.get(), static_cast<off_t>(landing), SEEK_SET) != static_cast<off_t>(landing)) return false;
    at_end_ = false;
    if (landing == frame) return true;
    std::vector<float> settle(static_cast<size_t>(frame - landing) * channels_);
    return read(settle.data(), static_cast<size_t>(frame - landing)) == frame - landing;
  }

 private:
  // Player thread until appended, then audio callback thread only.
  std::unique_ptr<BufferedFile> file_;  // read by the handle, so declared before it
  std::unique_ptr<mpg123_handle, Mpg123Deleter> handle_;
  uint32_t rate_ = 0;
  uint16_t channels_ = 0;
  uint64_t length_ = 0;
  bool at_end_ = false;
};

}  // namespace

std::expected<std::unique_ptr<SampleSource>, std::string> open_mpeg_decoder(std::unique_ptr<BufferedFile> file) {
  if (file->seek(0, SEEK_SET) != 0) return std::unexpected("cannot rewind the MPEG audio file");
  auto decoder = std::make_unique<MpegDecoder>(std::move(file));
  if (auto opened = decoder->open(); !opened) return std::unexpected(std::move(opened).error());
  return decoder;
}

}  // namespace audio
