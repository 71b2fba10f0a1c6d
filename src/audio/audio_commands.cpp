#include "audio/audio_commands.hpp"

namespace audio {

std::span<const core::CommandSpec> audio_commands() { return {}; }

}  // namespace audio
