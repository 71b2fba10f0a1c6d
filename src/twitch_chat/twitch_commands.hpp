#pragma once

#include <span>

#include "core/command_table.hpp"

namespace twitch_chat {

// start_twitch_monitor and stop_twitch_monitor.
std::span<const core::CommandSpec> twitch_commands();

}  // namespace twitch_chat
