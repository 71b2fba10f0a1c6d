#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "chat/decimal.hpp"

namespace chat {

// The paid part of a YouTube chat line.
struct SuperchatInfo {
  std::string amount;   // as the platform displays it; may be empty
  std::string color;    // "#" and six lower-case hex digits
  std::string message;  // HTML fragment, escaped
  bool operator==(const SuperchatInfo&) const = default;
};

// One chat line of either platform. Field order is the JSON key order and
// the element order of the array form.
struct ChatMessage {
  std::string id;
  std::string platform;  // "twitch" or "youtube"
  std::string author_name;
  std::string author_icon;
  std::string author_color;
  std::string message;  // HTML fragment
  u128 timestamp = 0;   // milliseconds since 1970
  bool is_member = false;
  bool is_moderator = false;
  std::optional<SuperchatInfo> superchat;
  bool operator==(const ChatMessage&) const = default;
};

// Compact JSON with the keys in declared order and the timestamp in full
// decimal; the text that relay clients receive.
std::string serialize_chat_message(const ChatMessage& message);
void append_chat_message_json(std::string& out, const ChatMessage& message);
std::string serialize_superchat_info(const SuperchatInfo& info);

// The same object as a JSON value, for the shell's event payload. A
// timestamp beyond 64 bits becomes a floating-point number there.
nlohmann::json chat_message_to_json(const ChatMessage& message);

}  // namespace chat
