/*
 * Makes the sound files that the audio tests work on and reads samples back for checking. Files
 * come from libsndfile or from an external program, and are turned back into interleaved floats,
 * so a sample's index is frame * channels + channel. The TempDir constructor and the libsndfile
 * helpers throw when setup fails, while the helpers that run a program answer false, which leaves
 * the check to the caller. MemorySource and drain need no file: one feeds a chain of sources, the
 * other collects what comes out.
 */
#include "audio_fixtures.hpp"

#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tandrel-audio-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds the
  // real folder's name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload reports a failed removal without throwing; an exception leaving a
  // destructor would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void write_sound_file(const std::string& path, const SoundFile& sound) {
  SF_INFO info{};
  info.samplerate = sound.sample_rate;
  info.channels = sound.channels;
  info.format = sound.format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
  // Tags go in before the samples, because FLAC and Ogg Vorbis keep their comments ahead of the
  // audio.
  if (!sound.title.empty()) sf_set_string(file, SF_STR_TITLE, sound.title.c_str());
  if (!sound.artist.empty()) sf_set_string(file, SF_STR_ARTIST, sound.artist.c_str());
  std::vector<float> block;
  // 88200 frames make 21 blocks of 4096 and a last one of 2184. The signal gets the absolute frame
  // number, so a waveform runs on across block borders.
  for (uint64_t start = 0; start < sound.frames; start += 4096) {
    const uint64_t n = std::min<uint64_t>(4096, sound.frames - start);
    block.resize(n * sound.channels);
    for (uint64_t f = 0; f < n; ++f) {
      for (int c = 0; c < sound.channels; ++c) block[f * sound.channels + c] = sound.signal(start + f, c);
    }
    sf_writef_float(file, block.data(), static_cast<sf_count_t>(n));
  }
  sf_close(file);
}

bool run_program(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // args keeps the text alive for the call and must hold at least the program's name, which is
  // also argv[0].
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The second "sh" becomes $0, so secs and path arrive as $1 and $2 and the shell does not parse
// the path as code.
bool write_vbr_mp3_without_frame_count(const std::string& path, int secs) {
  // Written to a pipe, sox cannot go back to put the header in front.
  return run_program({"sh", "-c",
                      "sox -V1 -n -r 44100 -c 2 -t mp3 -C -4.2 - synth \"$1\" sine 300:3000 vol 0.5 | cat >\"$2\"",
                      "sh", std::to_string(secs), path});
}

bool has_frame_count_header(const std::string& path) {
  std::string head(4096, '\0');
  std::ifstream(path, std::ios::binary).read(head.data(), static_cast<std::streamsize>(head.size()));
  return head.find("Xing") != std::string::npos || head.find("Info") != std::string::npos ||
         head.find("VBRI") != std::string::npos;
}

void append_id3v1(const std::string& path, const std::string& title, const std::string& artist) {
  // The zeros pad short texts and leave the unset fields empty. "Old Title" fills bytes 3 to 11,
  // and a text over 30 bytes is cut.
  char tag[128] = {};
  std::memcpy(tag, "TAG", 3);
  std::memcpy(tag + 3, title.data(), std::min<size_t>(title.size(), 30));
  std::memcpy(tag + 33, artist.data(), std::min<size_t>(artist.size(), 30));
  tag[127] = static_cast<char>(255);  // no genre
  std::ofstream(path, std::ios::binary | std::ios::app).write(tag, sizeof tag);
}

std::vector<float> decode_all(const std::string& path, int* channels) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::vector<float> samples;
  std::vector<float> block(4096 * info.channels);
  sf_count_t got;
  while ((got = sf_readf_float(file, block.data(), 4096)) > 0) {
    // The last block is usually short, so the copy goes by the frames got, not by the block's
    // size.
    samples.insert(samples.end(), block.begin(), block.begin() + got * info.channels);
  }
  sf_close(file);
  if (channels) *channels = info.channels;
  return samples;
}

std::vector<float> read_floats(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Rounding down drops trailing bytes that do not make a whole float.
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

size_t MemorySource::read(float* out, size_t frames) {
  const size_t total = samples_.size() / channels_;
  // pos_ stays at or below total because n is capped here, so the unsigned subtraction cannot
  // wrap; at the end n is 0.
  const size_t n = std::min(frames, total - pos_);
  std::copy_n(samples_.data() + pos_ * channels_, n * channels_, out);
  pos_ += n;
  return n;
}

std::vector<float> drain(audio::SampleSource& source, size_t max_frames, size_t block) {
  std::vector<float> all;
  std::vector<float> buffer(block * std::max<uint16_t>(source.channels(), 1));
  size_t frames = 0;
  while (frames < max_frames) {
    const size_t want = std::min(block, max_frames - frames);
    source.refill();  // the player thread's part, for a chain that reads ahead
    const size_t got = source.read(buffer.data(), want);
    all.insert(all.end(), buffer.begin(), buffer.begin() + got * std::max<uint16_t>(source.channels(), 1));
    frames += got;
    // A short read counts as the end. max_frames is what stops a source that repeats forever.
    if (got < want) break;
  }
  return all;
}

}  // namespace test
