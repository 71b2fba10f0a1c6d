#include "chat/chat_message.hpp"

#include <cstdint>
#include <limits>
#include <string_view>

namespace chat {
namespace {

// Characters copied as they are: everything but the quote, the backslash
// and the control characters below U+0020.
bool is_plain(unsigned char c) { return c >= 0x20 && c != '"' && c != '\\'; }

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (is_plain(c)) continue;
    out.append(text, run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(text, run, std::string_view::npos);
  out += '"';
}

void append_key(std::string& out, std::string_view key, bool first = false) {
  if (!first) out += ',';
  out += '"';
  out += key;
  out += "\":";
}

void append_superchat(std::string& out, const SuperchatInfo& info) {
  out += '{';
  append_key(out, "amount", true);
  append_json_string(out, info.amount);
  append_key(out, "color");
  append_json_string(out, info.color);
  append_key(out, "message");
  append_json_string(out, info.message);
  out += '}';
}

}  // namespace

void append_chat_message_json(std::string& out, const ChatMessage& m) {
  out += '{';
  append_key(out, "id", true);
  append_json_string(out, m.id);
  append_key(out, "platform");
  append_json_string(out, m.platform);
  append_key(out, "author_name");
  append_json_string(out, m.author_name);
  append_key(out, "author_icon");
  append_json_string(out, m.author_icon);
  append_key(out, "author_color");
  append_json_string(out, m.author_color);
  append_key(out, "message");
  append_json_string(out, m.message);
  append_key(out, "timestamp");
  append_decimal(out, m.timestamp);
  append_key(out, "is_member");
  out += m.is_member ? "true" : "false";
  append_key(out, "is_moderator");
  out += m.is_moderator ? "true" : "false";
  append_key(out, "superchat");
  if (m.superchat) {
    append_superchat(out, *m.superchat);
  } else {
    out += "null";
  }
  out += '}';
}

std::string serialize_chat_message(const ChatMessage& message) {
  std::string out;
  append_chat_message_json(out, message);
  return out;
}

std::string serialize_superchat_info(const SuperchatInfo& info) {
  std::string out;
  append_superchat(out, info);
  return out;
}

nlohmann::json chat_message_to_json(const ChatMessage& m) {
  nlohmann::json timestamp;
  if (m.timestamp <= std::numeric_limits<std::uint64_t>::max()) {
    timestamp = static_cast<std::uint64_t>(m.timestamp);
  } else {
    timestamp = static_cast<double>(m.timestamp);
  }
  nlohmann::json superchat = nullptr;
  if (m.superchat) {
    superchat = {{"amount", m.superchat->amount}, {"color", m.superchat->color}, {"message", m.superchat->message}};
  }
  return {
      {"id", m.id},
      {"platform", m.platform},
      {"author_name", m.author_name},
      {"author_icon", m.author_icon},
      {"author_color", m.author_color},
      {"message", m.message},
      {"timestamp", std::move(timestamp)},
      {"is_member", m.is_member},
      {"is_moderator", m.is_moderator},
      {"superchat", std::move(superchat)},
  };
}

}  // namespace chat
