#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

#include "chat/chat_message.hpp"
#include "shell/app_handle.hpp"

namespace chat {

inline constexpr std::string_view CHAT_MESSAGE_EVENT = "chat-message-received";
inline constexpr std::size_t CHAT_JSON_INITIAL_CAPACITY = 128;
// The chat viewer takes from its queue every 250 ms, so messages that reach
// it as often lose nothing: a flood then costs the page four scripts a
// second instead of twenty.
inline constexpr std::chrono::milliseconds CHAT_MESSAGE_DELIVERY_PERIOD{250};

// The one way a captured message leaves the capture side: the event to every
// window, then its JSON text on CHAT_TX when that is set. Callable from any
// thread; failures (no receiver, no window) are dropped.
void publish_chat_message(const shell::AppHandle& app, const ChatMessage& message);

}  // namespace chat
