#include "audio/sdl_output.hpp"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "audio/sink_mixer.hpp"

namespace audio {
namespace {

// How long a clear waits for the callback before it concludes that the
// device no longer runs it and clears under the device lock instead.
constexpr auto kClearPoll = std::chrono::milliseconds(1);
constexpr int kClearPolls = 250;

// Shared by an output and its sink; the callback's user data.
struct SdlDevice {
  // Player thread only; 0 once the device is closed.
  SDL_AudioDeviceID id = 0;
  // Set once.
  OutputFormat format{};
  // Written by the player thread, read on the audio callback thread.
  std::atomic<SinkMixer*> mixer{nullptr};
};

// Runs on the audio callback thread.
void SDLCALL pull_samples(void* user, Uint8* stream, int len) {
  auto* device = static_cast<SdlDevice*>(user);
  const size_t frames = static_cast<size_t>(len) / (sizeof(float) * device->format.channels);
  if (SinkMixer* mixer = device->mixer.load(std::memory_order_acquire)) {
    mixer->render(reinterpret_cast<float*>(stream), frames);
  } else {
    std::memset(stream, 0, static_cast<size_t>(len));
  }
}

class SdlSink final : public AudioSink {
 public:
  explicit SdlSink(std::shared_ptr<SdlDevice> device)
      : device_(std::move(device)), mixer_(std::make_unique<SinkMixer>(device_->format)) {
    device_->mixer.store(mixer_.get(), std::memory_order_release);
  }
  ~SdlSink() override {
    // The device lock waits out a callback that may still hold the mixer.
    if (device_->id != 0) SDL_LockAudioDevice(device_->id);
    device_->mixer.store(nullptr, std::memory_order_release);
    if (device_->id != 0) SDL_UnlockAudioDevice(device_->id);
  }

  bool append(std::unique_ptr<SampleSource> source) override { return mixer_->append(std::move(source)); }
  void set_volume(float factor) override { mixer_->set_volume(factor); }
  void play() override { mixer_->set_paused(false); }

  void clear() override {
    mixer_->release_finished();
    const uint64_t ticket = mixer_->request_clear();
    for (int i = 0; i < kClearPolls && !mixer_->clear_done(ticket); ++i) std::this_thread::sleep_for(kClearPoll);
    if (!mixer_->clear_done(ticket)) {
      // The callback has stopped (a lost device): clear with it locked out.
      if (device_->id != 0) SDL_LockAudioDevice(device_->id);
      mixer_->clear_excluded();
      if (device_->id != 0) SDL_UnlockAudioDevice(device_->id);
    }
    mixer_->release_finished();
  }

 private:
  std::shared_ptr<SdlDevice> device_;
  std::unique_ptr<SinkMixer> mixer_;
};

class SdlOutput final : public AudioOutput {
 public:
  explicit SdlOutput(std::shared_ptr<SdlDevice> device) : device_(std::move(device)) {}
  ~SdlOutput() override {
    SDL_CloseAudioDevice(device_->id);  // returns once the callback thread has ended
    device_->id = 0;
  }
  SdlOutput(const SdlOutput&) = delete;
  SdlOutput& operator=(const SdlOutput&) = delete;

  std::unique_ptr<AudioSink> create_sink() override {
    if (device_->mixer.load(std::memory_order_acquire) != nullptr) return nullptr;  // one sink per output
    return std::make_unique<SdlSink>(device_);
  }

 private:
  std::shared_ptr<SdlDevice> device_;
};

// SDL keeps one audio driver per process; a different driver re-initialises it.
bool ensure_driver(const std::string& driver) {
  const char* current = SDL_GetCurrentAudioDriver();
  if (current && (driver.empty() || driver == current)) return true;
  return SDL_AudioInit(driver.empty() ? nullptr : driver.c_str()) == 0;
}

}  // namespace

std::unique_ptr<AudioOutput> open_sdl_output(const SdlOutputOptions& options) {
  if (!ensure_driver(options.driver)) return nullptr;
  auto device = std::make_shared<SdlDevice>();
  SDL_AudioSpec want{};
  want.freq = options.sample_rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = options.buffer_frames;
  want.callback = pull_samples;
  want.userdata = device.get();
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id =
      SDL_OpenAudioDevice(options.device.empty() ? nullptr : options.device.c_str(), 0, &want, &have,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (id == 0) return nullptr;
  device->id = id;
  device->format = {static_cast<uint32_t>(have.freq), have.channels};
  SDL_PauseAudioDevice(id, 0);  // the callback runs from now on; the sink's pause flag silences it
  return std::make_unique<SdlOutput>(std::move(device));
}

OutputOpener sdl_output_opener(SdlOutputOptions options) {
  return [options = std::move(options)] { return open_sdl_output(options); };
}

}  // namespace audio
