#include "audio/sound_server_latency.hpp"

#include <cstdlib>
#include <string>

namespace audio {

void prefer_sound_server_latency() {
  setenv("PULSE_LATENCY_MSEC", std::to_string(SOUND_SERVER_LATENCY_MS).c_str(), 0);  // 0: a set value stays
}

}  // namespace audio
