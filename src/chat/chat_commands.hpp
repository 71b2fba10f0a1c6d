#pragma once

#include <span>

#include "command/command_entry.hpp"
#include "shell/app_handle.hpp"

namespace chat {

// forward_chat_message, handle_chat_json_response, generate_overlay_html,
// start_chat_monitor, stop_chat_monitor.
std::span<const command::CommandEntry> chat_commands();

// Registers the native listener of "chat-json-received" on the application.
void register_chat_json_listener(const shell::AppHandle& app);

// Starts the chat relay server on 127.0.0.1:4456 as a task on the run time.
void start_chat_relay(const shell::AppHandle& app);

}  // namespace chat
