#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "audio/audio_output.hpp"

namespace audio {

// Which SDL audio driver and device the output uses. The shipped program
// takes the defaults; tests name "disk" (the device is then the file that
// receives the raw 32-bit float output) or "dummy".
struct SdlOutputOptions {
  std::string driver;  // empty: SDL's own choice
  std::string device;  // empty: the default output device
  int sample_rate = 48000;
  uint16_t buffer_frames = 1024;
};

// Opens an SDL output device now; nullptr when there is none. Asks for
// stereo 32-bit float at options.sample_rate and takes the device's own
// rate and channel count when it differs. Runs on the player thread.
std::unique_ptr<AudioOutput> open_sdl_output(const SdlOutputOptions& options);

// An opener that opens SDL outputs with these options each time.
OutputOpener sdl_output_opener(SdlOutputOptions options);

}  // namespace audio
