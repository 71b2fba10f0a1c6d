#pragma once

#include <span>

#include "command/command_entry.hpp"

namespace twitch_chat {

// start_twitch_monitor and stop_twitch_monitor.
std::span<const command::CommandEntry> twitch_commands();

}  // namespace twitch_chat
