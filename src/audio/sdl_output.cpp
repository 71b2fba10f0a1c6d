#include "audio/sdl_output.hpp"

#include <SDL.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "audio/library_log.hpp"
#include "audio/realtime_thread.hpp"
#include "audio/sink_mixer.hpp"

namespace audio {
namespace {

// SDL keeps one audio driver per process. It stays initialised only while a
// device is open, so that resting outputs leave no driver thread behind
// (ALSA's hotplug poll wakes ten times a second).
std::mutex driver_mutex;
int driver_users = 0;  // guarded by driver_mutex

bool acquire_driver(const std::string& driver) {
  std::lock_guard lock(driver_mutex);
  const char* current = SDL_GetCurrentAudioDriver();
  if (!current || !(driver.empty() || driver == current)) {
    // A different driver re-initialises SDL's audio.
    if (SDL_AudioInit(driver.empty() ? nullptr : driver.c_str()) != 0) {
      if (driver_users == 0) SDL_AudioQuit();
      return false;
    }
  }
  ++driver_users;
  return true;
}

void release_driver() {
  std::lock_guard lock(driver_mutex);
  if (--driver_users == 0) SDL_AudioQuit();
}

// Shared by an output and its sink; the callback's user data.
struct SdlDevice {
  // Set once.
  SdlOutputOptions options;
  OutputFormat format{};
  // Player thread only; 0 while the device is closed.
  SDL_AudioDeviceID id = 0;
  bool driver_held = false;     // kept across a clear's closing, let go once the device rests
  bool realtime_asked = false;  // for the callback thread of this opening
  // Written by the player thread, read on the audio callback thread.
  std::atomic<SinkMixer*> mixer{nullptr};
  // Written once per opening by the audio callback thread: its thread id.
  std::atomic<pid_t> callback_tid{0};
};

// Runs on the audio callback thread.
void SDLCALL pull_samples(void* user, Uint8* stream, int len) {
  auto* device = static_cast<SdlDevice*>(user);
  if (device->callback_tid.load(std::memory_order_relaxed) == 0) {
    device->callback_tid.store(static_cast<pid_t>(syscall(SYS_gettid)), std::memory_order_release);
  }
  const size_t frames = static_cast<size_t>(len) / (sizeof(float) * device->format.channels);
  if (SinkMixer* mixer = device->mixer.load(std::memory_order_acquire)) {
    mixer->render(reinterpret_cast<float*>(stream), frames);
  } else {
    std::memset(stream, 0, static_cast<size_t>(len));
  }
}

// Opens the device and starts its callback. The first opening takes the
// device's own rate and channel count; a wake-up asks for that same format,
// which the sink's mixer was made for, and lets SDL convert if it changed.
bool open_device(SdlDevice& device, bool first) {
  if (!device.driver_held && !acquire_driver(device.options.driver)) return false;
  device.driver_held = true;
  SDL_AudioSpec want{};
  want.freq = first ? device.options.sample_rate : static_cast<int>(device.format.sample_rate);
  want.format = AUDIO_F32SYS;
  want.channels = first ? 2 : static_cast<Uint8>(device.format.channels);
  want.samples = device.options.buffer_frames;
  want.callback = pull_samples;
  want.userdata = &device;
  device.callback_tid.store(0, std::memory_order_relaxed);
  device.realtime_asked = false;
  SDL_AudioSpec have{};
  const int changes = first ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE : 0;
  const char* name = device.options.device.empty() ? nullptr : device.options.device.c_str();
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 0, &want, &have, changes);
  if (id == 0) {
    release_driver();
    device.driver_held = false;
    return false;
  }
  if (first) device.format = {static_cast<uint32_t>(have.freq), have.channels};
  device.id = id;
  SDL_PauseAudioDevice(id, 0);  // the callback runs from now on; the sink's pause flag silences it
  return true;
}

// Closing drops what the sound server still holds of the stream. The driver
// stays for a clear, which a Play usually follows at once.
void close_device(SdlDevice& device, bool keep_driver = false) {
  if (device.id != 0) SDL_CloseAudioDevice(device.id);  // returns once the callback thread has ended
  device.id = 0;
  if (keep_driver || !device.driver_held) return;
  release_driver();
  device.driver_held = false;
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

  bool play() override {
    if (device_->id == 0 && !open_device(*device_, false)) return false;
    mixer_->set_paused(false);
    return true;
  }

  // The sound server holds SOUND_SERVER_LATENCY_MS of the stream, so what
  // played stops only once the device closes; play() opens it again.
  void clear() override {
    mixer_->release_finished();
    if (mixer_->holds_nothing()) {
      mixer_->set_paused(true);  // nothing for the callback to let go of, and nothing left to hear
      return;
    }
    mixer_->request_clear();
    close_device(*device_, true);  // the callback no longer runs
    mixer_->clear_excluded();
    mixer_->release_finished();
  }

  bool refill() override {
    ask_realtime_once();
    return mixer_->refill();
  }

  bool rest_if_idle() override {
    mixer_->release_finished();
    if (!mixer_->idle()) return false;
    close_device(*device_);  // it was pulling silence only, so closing makes no click
    return true;
  }

 private:
  // The first refill after the callback ran asks for its thread to be real-time.
  void ask_realtime_once() {
    if (device_->realtime_asked || device_->id == 0) return;
    const pid_t tid = device_->callback_tid.load(std::memory_order_acquire);
    if (tid == 0) return;
    device_->realtime_asked = true;
    ask_realtime_in_background(tid);
  }

  std::shared_ptr<SdlDevice> device_;
  std::unique_ptr<SinkMixer> mixer_;
};

class SdlOutput final : public AudioOutput {
 public:
  explicit SdlOutput(std::shared_ptr<SdlDevice> device) : device_(std::move(device)) {}
  ~SdlOutput() override { close_device(*device_); }
  SdlOutput(const SdlOutput&) = delete;
  SdlOutput& operator=(const SdlOutput&) = delete;

  std::unique_ptr<AudioSink> create_sink() override {
    if (device_->mixer.load(std::memory_order_acquire) != nullptr) return nullptr;  // one sink per output
    return std::make_unique<SdlSink>(device_);
  }

 private:
  std::shared_ptr<SdlDevice> device_;
};

}  // namespace

std::unique_ptr<AudioOutput> open_sdl_output(const SdlOutputOptions& options) {
  route_library_logs();  // a machine without a sound card makes ALSA complain at every opening
  auto device = std::make_shared<SdlDevice>();
  device->options = options;
  if (!open_device(*device, true)) return nullptr;
  return std::make_unique<SdlOutput>(std::move(device));
}

OutputOpener sdl_output_opener(SdlOutputOptions options) {
  return [options = std::move(options)] { return open_sdl_output(options); };
}

}  // namespace audio
