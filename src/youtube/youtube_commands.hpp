#pragma once

#include <span>

#include "command/command_entry.hpp"

namespace youtube {

// The YouTube page lookups of the command table.
std::span<const command::CommandEntry> youtube_commands();

}  // namespace youtube
