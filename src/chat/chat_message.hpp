#pragma once

#include <optional>
#include <string>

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
// decimal: the one text that the page's event and the relay clients receive.
std::string serialize_chat_message(const ChatMessage& message);
void append_chat_message_json(std::string& out, const ChatMessage& message);
std::string serialize_superchat_info(const SuperchatInfo& info);

}  // namespace chat
