#include "twitch_chat/twitch_commands.hpp"

namespace twitch_chat {

std::span<const core::CommandSpec> twitch_commands() { return {}; }

}  // namespace twitch_chat
