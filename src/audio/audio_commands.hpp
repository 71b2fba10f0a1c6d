#pragma once

#include <span>

#include "core/command_table.hpp"

namespace audio {

// The music commands of the command table.
std::span<const core::CommandSpec> audio_commands();

}  // namespace audio
