#pragma once

#include <span>

#include "command/command_entry.hpp"

namespace audio {

// The music commands of the command table.
std::span<const command::CommandEntry> audio_commands();

}  // namespace audio
