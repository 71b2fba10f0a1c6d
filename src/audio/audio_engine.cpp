#include "audio/audio_engine.hpp"

namespace audio {

void start_audio_engine(const shell::AppHandle& /*app*/) {}

}  // namespace audio
