#include "chat/chat_message_decode.hpp"

#include <array>
#include <string_view>

#include "command/command_args.hpp"

namespace chat {
namespace {

using nlohmann::json;
using Error = std::unexpected<std::string>;

constexpr std::string_view kChatMessage = "struct ChatMessage";
constexpr std::string_view kSuperchatInfo = "struct SuperchatInfo";

Error invalid_type(const json& found, std::string_view expected) {
  return Error("invalid type: " + command::describe_json_value(found) + ", expected " + std::string(expected));
}

Error invalid_length(std::size_t length, std::string_view expected) {
  return Error("invalid length " + std::to_string(length) + ", expected " + std::string(expected));
}

Error missing_field(std::string_view field) { return Error("missing field `" + std::string(field) + "`"); }

std::expected<std::string, std::string> read_text(const json& v) {
  if (!v.is_string()) return invalid_type(v, "a string");
  return v.get<std::string>();
}

std::expected<bool, std::string> read_bool(const json& v) {
  if (!v.is_boolean()) return invalid_type(v, "a boolean");
  return v.get<bool>();
}

// The reader holds integers up to 64 bits; anything larger arrives as a
// floating-point number and is refused like a fraction.
std::expected<u128, std::string> read_timestamp(const json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  if (v.is_number_integer()) {
    const auto signed_value = v.get<std::int64_t>();
    if (signed_value < 0) return Error("invalid value: " + command::describe_json_value(v) + ", expected u128");
    return static_cast<std::uint64_t>(signed_value);
  }
  return invalid_type(v, "u128");
}

// SuperchatInfo -------------------------------------------------------------

constexpr std::array<std::string_view, 3> kSuperchatFields = {"amount", "color", "message"};

std::string* superchat_field(SuperchatInfo& info, std::size_t index) {
  switch (index) {
    case 0:
      return &info.amount;
    case 1:
      return &info.color;
    default:
      return &info.message;
  }
}

std::expected<SuperchatInfo, std::string> read_superchat_info(const json& v) {
  SuperchatInfo info;
  if (v.is_array()) {
    for (std::size_t i = 0; i < kSuperchatFields.size(); ++i) {
      if (i >= v.size()) return invalid_length(v.size(), "struct SuperchatInfo with 3 elements");
      auto text = read_text(v[i]);
      if (!text) return Error(std::move(text).error());
      *superchat_field(info, i) = std::move(*text);
    }
    if (v.size() > kSuperchatFields.size()) return invalid_length(v.size(), "fewer elements in array");
    return info;
  }
  if (!v.is_object()) return invalid_type(v, kSuperchatInfo);
  std::array<bool, 3> seen{};
  for (const auto& [key, member] : v.items()) {
    for (std::size_t i = 0; i < kSuperchatFields.size(); ++i) {
      if (key != kSuperchatFields[i]) continue;
      auto text = read_text(member);
      if (!text) return Error(std::move(text).error());
      *superchat_field(info, i) = std::move(*text);
      seen[i] = true;
    }
  }
  for (std::size_t i = 0; i < kSuperchatFields.size(); ++i) {
    if (!seen[i]) return missing_field(kSuperchatFields[i]);
  }
  return info;
}

std::expected<std::optional<SuperchatInfo>, std::string> read_superchat(const json& v) {
  if (v.is_null()) return std::nullopt;
  if (!v.is_object() && !v.is_array()) return invalid_type(v, kSuperchatInfo);
  auto info = read_superchat_info(v);
  if (!info) return Error(std::move(info).error());
  return std::move(*info);
}

// ChatMessage ---------------------------------------------------------------

constexpr std::array<std::string_view, 10> kFields = {
    "id",      "platform",  "author_name", "author_icon",  "author_color",
    "message", "timestamp", "is_member",   "is_moderator", "superchat",
};
constexpr std::size_t kTimestamp = 6, kIsMember = 7, kIsModerator = 8, kSuperchat = 9;

std::string* text_field(ChatMessage& m, std::size_t index) {
  std::string* texts[] = {&m.id, &m.platform, &m.author_name, &m.author_icon, &m.author_color, &m.message};
  return texts[index];
}

// Reads one field by the rule of its position.
std::expected<void, std::string> read_field(ChatMessage& m, std::size_t index, const json& v) {
  if (index < kTimestamp) {
    auto text = read_text(v);
    if (!text) return Error(std::move(text).error());
    *text_field(m, index) = std::move(*text);
  } else if (index == kTimestamp) {
    auto timestamp = read_timestamp(v);
    if (!timestamp) return Error(std::move(timestamp).error());
    m.timestamp = *timestamp;
  } else if (index == kIsMember || index == kIsModerator) {
    auto flag = read_bool(v);
    if (!flag) return Error(std::move(flag).error());
    (index == kIsMember ? m.is_member : m.is_moderator) = *flag;
  } else {
    auto superchat = read_superchat(v);
    if (!superchat) return Error(std::move(superchat).error());
    m.superchat = std::move(*superchat);
  }
  return {};
}

std::expected<ChatMessage, std::string> read_array_form(const json& v) {
  ChatMessage m;
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    if (i >= v.size()) return invalid_length(v.size(), "struct ChatMessage with 10 elements");
    if (auto read = read_field(m, i, v[i]); !read) return Error(std::move(read).error());
  }
  if (v.size() > kFields.size()) return invalid_length(v.size(), "fewer elements in array");
  return m;
}

// Members come in the parsed object's order (ascending byte order of keys);
// a key repeated in the text was already reduced to its last value.
std::expected<ChatMessage, std::string> read_object_form(const json& v) {
  ChatMessage m;
  std::array<bool, kFields.size()> seen{};
  for (const auto& [key, member] : v.items()) {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      if (key != kFields[i]) continue;
      if (auto read = read_field(m, i, member); !read) return Error(std::move(read).error());
      seen[i] = true;
      break;
    }
  }
  for (std::size_t i = 0; i < kSuperchat; ++i) {
    if (!seen[i]) return missing_field(kFields[i]);
  }
  return m;
}

}  // namespace

std::expected<ChatMessage, std::string> decode_chat_message(const json& value) {
  if (value.is_object()) return read_object_form(value);
  if (value.is_array()) return read_array_form(value);
  return invalid_type(value, kChatMessage);
}

}  // namespace chat
