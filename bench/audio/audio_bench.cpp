// The music engine against its floors and peers:
//  1. the audio callback's cost per second of 48 kHz stereo output, the chain
//     ending in MeterSource against the same chain ending in a pass-through;
//  2. the share of one core that playing an MP3 takes (SDL's dummy driver);
//  3. the start latency of a Play 50 minutes into a 60-minute MP3, against
//     ffmpeg seeking its input to the same place.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audio/bgm_player.hpp"
#include "audio/decoder.hpp"
#include "audio/level_meter.hpp"
#include "audio/meter_source.hpp"
#include "audio/sdl_output.hpp"
#include "audio/sink_mixer.hpp"
#include "audio/source_adaptors.hpp"

// Times three parts of the music engine, with the benchmark library for the callback and with
// plain clocks for the rest. The callback benchmarks pull blocks from a SinkMixer directly, with
// no device, while the other two measurements give commands to a BgmPlayer that is opened on the
// dummy driver. Their MP3 tracks come from sine_mp3, which has ffmpeg make a track only when it is
// not on disk yet. The benchmarks run to their end before a player exists.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kCallbackFrames = 1024;
// The division rounds down to 46, so one more block is added: 47 * 1024 = 48128 frames, just over
// a second.
constexpr size_t kCallbacksPerSecond = 48000 / kCallbackFrames + 1;

// One second of stereo noise made ahead of time, so that reading it costs little more than a copy.
// The fixed seed gives the same samples on every run.
class NoiseSource final : public audio::SampleSource {
 public:
  NoiseSource() : samples_(48000 * 2) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    for (float& s : samples_) s = d(rng);
  }
  size_t read(float* out, size_t frames) override {
    // pos_ counts frames, not samples, and only moves forward. With blocks of 1024 frames, the
    // 47th read finds 48000 - 47104 = 896 frames left, and later reads answer 0.
    const size_t n = std::min(frames, samples_.size() / 2 - pos_);
    std::copy_n(samples_.data() + pos_ * 2, n * 2, out);
    pos_ += n;
    return n;
  }
  uint16_t channels() const override { return 2; }
  uint32_t sample_rate() const override { return 48000; }
  uint64_t length_frames() const override { return samples_.size() / 2; }

 private:
  std::vector<float> samples_;
  size_t pos_ = 0;
};

// Stands where MeterSource stands in the other chain, so both chains have equally many sources and
// the difference in time is the metering itself.
class PassThrough final : public audio::SampleSource {
 public:
  explicit PassThrough(std::unique_ptr<audio::SampleSource> inner) : inner_(std::move(inner)) {}
  size_t read(float* out, size_t frames) override { return inner_->read(out, frames); }
  uint16_t channels() const override { return inner_->channels(); }
  uint32_t sample_rate() const override { return inner_->sample_rate(); }

 private:
  std::unique_ptr<audio::SampleSource> inner_;
};

// Decodes the file over and over, so that every benchmark iteration decodes.
class LoopingDecoder final : public audio::SampleSource {
 public:
  explicit LoopingDecoder(std::unique_ptr<audio::SampleSource> inner) : inner_(std::move(inner)) {}
  size_t read(float* out, size_t frames) override {
    size_t done = inner_->read(out, frames);
    // At the end of the file the rest of the block is filled from the start. The offset is in
    // samples, hence done * channels(). If the seek fails, the short count goes out as it is.
    if (done < frames && inner_->seek_exact(0)) done += inner_->read(out + done * channels(), frames - done);
    return done;
  }
  uint16_t channels() const override { return inner_->channels(); }
  uint32_t sample_rate() const override { return inner_->sample_rate(); }

 private:
  std::unique_ptr<audio::SampleSource> inner_;
};

std::string sine_mp3(const std::string& name, int secs);

// The chain of a Play without repeat: decoded MP3 (44.1 kHz, resampled by
// the sink) or in-memory noise (48 kHz, copied straight through).
std::unique_ptr<audio::SampleSource> bench_chain(bool decoded) {
  if (!decoded) {
    // One iteration pulls 48128 frames but the noise holds 48000, so without the repeat it would
    // run dry within the first iteration.
    return std::make_unique<audio::RepeatSource>(
        std::make_unique<audio::FadeInSource>(std::make_unique<NoiseSource>(), 0.5), 48000);
  }
  auto decoder = audio::open_decoder(sine_mp3("sine-60s.mp3", 60));
  if (!decoder) {
    std::fprintf(stderr, "%s\n", decoder.error().c_str());
    std::exit(1);
  }
  return std::make_unique<audio::FadeInSource>(std::make_unique<LoopingDecoder>(std::move(*decoder)), 0.5);
}

// One second of output through the sink, as the device's callback pulls it.
void callback_second(benchmark::State& state, bool metered, bool decoded) {
  auto meter = std::make_shared<audio::MeterState>();
  audio::SinkMixer mixer({48000, 2});
  auto chain = bench_chain(decoded);
  std::unique_ptr<audio::SampleSource> last;
  if (metered) {
    last = std::make_unique<audio::MeterSource>(std::move(chain), meter, 0.0);
  } else {
    last = std::make_unique<PassThrough>(std::move(chain));
  }
  mixer.append(std::move(last));
  mixer.set_volume(0.8f);
  std::vector<float> out(kCallbackFrames * 2);
  // The chain is built and appended before this loop, so opening the decoder and generating a
  // missing MP3 stay out of the timing.
  for (auto _ : state) {
    for (size_t i = 0; i < kCallbacksPerSecond; ++i) mixer.render(out.data(), kCallbackFrames);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK_CAPTURE(callback_second, memory_meter, true, false)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(callback_second, memory_pass_through, false, false)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(callback_second, mp3_meter, true, true)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(callback_second, mp3_pass_through, false, true)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Keeps the mean time of every benchmark besides printing it.
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

// Runs a program to its end and answers true only if it exited by itself with status 0. args must
// hold at least the program's name, as argv[0] is used unchecked.
bool run_program(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers borrow from args, which outlives the call. The spawn interface wants char* but
  // does not write to the strings.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // Searches PATH for the program. On failure there is no child, so there is nothing to wait for.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string sine_mp3(const std::string& name, int secs) {
  const std::string dir = AUDIO_BENCH_DATA;
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/" + name;
  if (!std::filesystem::exists(path)) {
    std::printf("generating %s (%d s of audio)...\n", path.c_str(), secs);
    std::fflush(stdout);
    // ffmpeg writes under another name and the file is renamed only on success, so an interrupted
    // run can't leave a cut-off track that the exists check would accept. The name still ends in
    // .mp3 because ffmpeg picks the format by it.
    const std::string partial = path + ".part.mp3";
    if (!run_program({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                      "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(secs), "-ac", "2", "-b:a",
                      "192k", partial})) {
      std::fprintf(stderr, "ffmpeg failed\n");
      std::exit(1);
    }
    std::filesystem::rename(partial, path);
  }
  return path;
}

void read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  while (in.read(block.data(), static_cast<std::streamsize>(block.size()))) {
  }
}

// Counts the CPU time of all threads in the process, including the driver's and the meter's, so a
// share derived from it can exceed 100 %.
double process_cpu_secs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double secs_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Sorts its own copy, so the caller's order stays. Nine values give index 4, the middle one; an
// empty vector is not allowed.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

shell::AppHandle silent_app() { return shell::AppHandle(std::make_shared<shell::AppCore>(nullptr)); }

void cpu_share_while_playing() {
  const std::string track = sine_mp3("sine-60s.mp3", 60);
  auto meter = std::make_shared<audio::MeterState>();
  const shell::AppHandle app = silent_app();
  // The lambda holds its own copies of the handle and the meter, since the detached thread may
  // outlive this function.
  std::thread([app, meter] { audio::bgm_meter_thread(app, meter); }).detach();
  audio::BgmPlayer player(app, meter, audio::sdl_output_opener({"dummy", "", 48000, 1024}));
  auto share_over_5s = [] {
    // The first second is left out so that start-up work doesn't count. After it, 0.05 s of CPU
    // time over 5 s of wall time would be 1 %.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpu0 = process_cpu_secs();
    const auto wall0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    return (process_cpu_secs() - cpu0) / secs_since(wall0) * 100.0;
  };
  const double idle = share_over_5s();  // the driver's thread pulling silence from the empty sink
  player.handle(audio::bgm::Play{track, 0.0, 1.0f, 0.0f, false});
  const double playing = share_over_5s();
  player.handle(audio::bgm::Stop{});
  std::printf(
      "CPU share of one core, 44.1 kHz MP3 on a 48 kHz output: playing %.3f %%, idle output %.3f %%, "
      "playing costs %.3f %% (goal <= 1 %%)\n",
      playing, idle, playing - idle);
}

// Our Play 50 minutes in against ffmpeg seeking its input there (-ss before
// -i) and decoding a tenth of a second: one of each in turn, so that both
// see the same machine load, after one warm-up pair.
void start_latency_late_in_a_long_mp3() {
  const std::string track = sine_mp3("sine-60min.mp3", 3600);
  read_whole(track);  // both sides then read a cached file
  auto meter = std::make_shared<audio::MeterState>();
  audio::BgmPlayer player(silent_app(), meter, audio::sdl_output_opener({"dummy", "", 48000, 1024}));
  // Times handle() on the calling thread, until it returns. No Stop comes between the calls, so
  // each one after the first follows an earlier Play.
  auto ours = [&] {
    const auto start = Clock::now();
    player.handle(audio::bgm::Play{track, 3000.0, 0.0f, 0.0f, false});
    return secs_since(start);
  };
  // The time runs from the spawn to ffmpeg's exit, so its process start-up counts too.
  auto peer = [&] {
    const auto start = Clock::now();
    if (!run_program({"ffmpeg", "-loglevel", "error", "-ss", "3000", "-i", track, "-t", "0.1", "-f", "null", "-"})) {
      std::fprintf(stderr, "ffmpeg failed\n");
      std::exit(1);
    }
    return secs_since(start);
  };
  ours();
  peer();
  constexpr int kPairs = 9;
  std::vector<double> our_times, peer_times, ratios;
  for (int i = 0; i < kPairs; ++i) {
    our_times.push_back(ours());
    peer_times.push_back(peer());
    // Each ratio is taken within its pair, so a slow spell of the machine weighs on both sides.
    // 0.02 s against 0.1 s gives 0.2x; below 1 our Play is the faster. The median of these need
    // not equal the ratio of the two medians.
    ratios.push_back(our_times.back() / peer_times.back());
  }
  player.handle(audio::bgm::Stop{});
  const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
  std::printf(
      "Play at 50:00 of a 60-minute MP3: %.4f s (goal <= 0.2 s); ffmpeg -ss 3000 -i (input seek, 0.1 s decoded): "
      "%.4f s; median of %d paired ratios %.3fx (range %.3fx to %.3fx)\n",
      median(our_times), median(peer_times), kPairs, median(ratios), *low, *high);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* kind : {"memory", "mp3"}) {
    const double metered = reporter.times[std::string("callback_second/") + kind + "_meter"];
    const double plain = reporter.times[std::string("callback_second/") + kind + "_pass_through"];
    if (metered > 0 && plain > 0) {
      std::printf(
          "Callback per second of 48 kHz stereo, %s chain: MeterSource %.1f us, pass-through %.1f us, "
          "ratio %.3fx (goal <= 1.1x)\n",
          kind, metered, plain, metered / plain);
    }
  }
  cpu_share_while_playing();
  start_latency_late_in_a_long_mp3();
  return 0;
}
