#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "chat/chat_message.hpp"
#include "shell/app_handle.hpp"

namespace chat {

inline constexpr std::string_view CHAT_JSON_EVENT = "chat-json-received";

// Walks one live-chat response and publishes every text and paid message in
// the order of its actions. Anything it cannot use is skipped.
void handle_chat_json_response(const nlohmann::json& data, const shell::AppHandle& app);

// The body of the "chat-json-received" listener: the payload is JSON text;
// text that does not parse is dropped. Runs on a run-time worker.
void on_chat_json_received(const shell::AppHandle& app, const std::string& payload_json);

// One text or paid renderer as a chat message; always produces one.
ChatMessage parse_youtube_renderer(const nlohmann::json& renderer, std::optional<SuperchatInfo> superchat);

// The paid part of a paid renderer.
SuperchatInfo parse_youtube_superchat(const nlohmann::json& paid);

}  // namespace chat
