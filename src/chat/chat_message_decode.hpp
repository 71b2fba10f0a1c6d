#pragma once

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "chat/chat_message.hpp"

namespace chat {

// Reads a ChatMessage from its object form or its ten-element array form.
// A failure is one message ("missing field `id`", "invalid type: ...").
std::expected<ChatMessage, std::string> decode_chat_message(const nlohmann::json& value);

}  // namespace chat
