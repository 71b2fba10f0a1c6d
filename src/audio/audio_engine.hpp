#pragma once

#include "shell/app_handle.hpp"

namespace audio {

// Creates the player channel and the meter state, starts the meter thread
// and then the player thread (both detached), and registers the audio state.
void start_audio_engine(const shell::AppHandle& app);

}  // namespace audio
