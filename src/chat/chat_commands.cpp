#include "chat/chat_commands.hpp"

namespace chat {

std::span<const core::CommandSpec> chat_commands() { return {}; }

void register_chat_json_listener(const shell::AppHandle& /*app*/) {}

void start_chat_relay(const shell::AppHandle& /*app*/) {}

}  // namespace chat
