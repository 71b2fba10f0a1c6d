#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "chat/chat_message.hpp"

namespace chat {

// Name colours for authors who set none, picked by the byte sum of the name.
inline constexpr std::array<std::string_view, 8> TWITCH_NAME_COLORS = {
    "#FF4500", "#00FF7F", "#1E90FF", "#FFD700", "#9A32CD", "#00CED1", "#FF1493", "#32CD32",
};

// One IRC line (without its line end) as a chat message, or nullopt when it
// is not a PRIVMSG. Reads the system clock for a line without id or time.
std::optional<ChatMessage> parse_privmsg(std::string_view line);

// The clock defaults: the nanoseconds within the second as the id ("0"
// before 1970), and whole milliseconds since 1970 (0 before 1970).
std::string clock_message_id(std::chrono::system_clock::time_point now);
u128 clock_millis(std::chrono::system_clock::time_point now);

// The fallback colour of an author name.
std::string_view twitch_name_color(std::string_view author);

// Chat text with its emote list applied: escaped text and emote images.
std::string render_twitch_emotes(std::string_view text, std::string_view emotes);

}  // namespace chat
