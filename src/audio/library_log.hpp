#pragma once

namespace audio {

// Sends what the sound libraries (ALSA, SDL) would print on stderr to the
// debug log instead, so that a machine without a sound card starts quietly.
// Safe to call from any thread, any number of times.
void route_library_logs();

}  // namespace audio
