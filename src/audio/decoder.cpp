#include "audio/decoder.hpp"

#include <sndfile.h>

#include "audio/buffered_file.hpp"
#include "audio/mpeg_decoder.hpp"
#include "audio/vorbis_decoder.hpp"

namespace audio {
namespace {

// libsndfile reads through these, so every byte passes the buffered file.
sf_count_t file_length(void* user) { return static_cast<BufferedFile*>(user)->length(); }
sf_count_t file_seek(sf_count_t offset, int whence, void* user) {
  auto* file = static_cast<BufferedFile*>(user);
  if (file->seek(offset, whence) != 0) return -1;
  return file->tell();
}
sf_count_t file_read(void* out, sf_count_t bytes, void* user) {
  return static_cast<sf_count_t>(static_cast<BufferedFile*>(user)->read(out, static_cast<size_t>(bytes)));
}
sf_count_t file_write(const void*, sf_count_t, void*) { return 0; }
sf_count_t file_tell(void* user) { return static_cast<BufferedFile*>(user)->tell(); }

SF_VIRTUAL_IO kBufferedFileIo{file_length, file_seek, file_read, file_write, file_tell};

enum class Kind { pcm_or_flac, mp3, vorbis, other };

Kind kind_of(int format) {
  switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_FLAC:
      return Kind::pcm_or_flac;
    case SF_FORMAT_MPEG:
      return Kind::mp3;
    case SF_FORMAT_OGG:
      return (format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS ? Kind::vorbis : Kind::other;
    default:
      return Kind::other;
  }
}

// WAV and FLAC through libsndfile.
class SndfileDecoder final : public SampleSource {
 public:
  SndfileDecoder(std::unique_ptr<BufferedFile> file, SNDFILE* sound, const SF_INFO& info)
      : file_(std::move(file)), sound_(sound), info_(info) {}
  ~SndfileDecoder() override { sf_close(sound_); }
  SndfileDecoder(const SndfileDecoder&) = delete;
  SndfileDecoder& operator=(const SndfileDecoder&) = delete;

  size_t read(float* out, size_t frames) override {
    size_t done = 0;
    while (!at_end_ && done < frames) {
      const sf_count_t got =
          sf_readf_float(sound_, out + done * info_.channels, static_cast<sf_count_t>(frames - done));
      if (got <= 0) {
        at_end_ = true;  // the end, or a damaged stream: either way nothing more comes
        break;
      }
      done += static_cast<size_t>(got);
    }
    return done;
  }

  uint16_t channels() const override { return static_cast<uint16_t>(info_.channels); }
  uint32_t sample_rate() const override { return static_cast<uint32_t>(info_.samplerate); }
  uint64_t length_frames() const override { return info_.frames > 0 ? static_cast<uint64_t>(info_.frames) : 0; }

  // libsndfile seeks WAV and FLAC to the exact frame (checked against
  // decoding by the tests).
  bool seek_exact(uint64_t frame) override {
    if (info_.frames > 0 && frame >= static_cast<uint64_t>(info_.frames)) {
      at_end_ = true;
      return true;
    }
    if (sf_seek(sound_, static_cast<sf_count_t>(frame), SEEK_SET) != static_cast<sf_count_t>(frame)) return false;
    at_end_ = false;
    return true;
  }

 private:
  // Player thread until appended, then audio callback thread only.
  std::unique_ptr<BufferedFile> file_;
  SNDFILE* sound_;
  SF_INFO info_;
  bool at_end_ = false;
};

}  // namespace

std::expected<std::unique_ptr<SampleSource>, std::string> open_decoder(const std::string& path) {
  auto file = BufferedFile::open(path);
  if (!file) return std::unexpected(std::move(file).error());

  SF_INFO info{};
  SNDFILE* sound = sf_open_virtual(&kBufferedFileIo, SFM_READ, &info, file->get());
  if (!sound) return std::unexpected("cannot decode " + path + ": " + sf_strerror(nullptr));
  const Kind kind = kind_of(info.format);
  if (kind == Kind::other || info.channels < 1 || info.channels > 0xffff || info.samplerate < 1) {
    sf_close(sound);
    return std::unexpected("not WAV, FLAC, Ogg Vorbis or MP3: " + path);
  }
  if (kind == Kind::vorbis) {
    sf_close(sound);
    return open_vorbis_decoder(std::move(*file));
  }
  // libsndfile ends an MP3 at the length it estimates from the first frame
  // when no frame-count header is there, however long the stream goes on.
  if (kind == Kind::mp3) {
    sf_close(sound);
    return open_mpeg_decoder(std::move(*file));
  }
  return std::make_unique<SndfileDecoder>(std::move(*file), sound, info);
}

}  // namespace audio
