// parse_privmsg on any line the chat server could send, and on lines no
// server sends.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chat/twitch_line.hpp"
#include "chat/utf8.hpp"
#include "chat_invariants.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto message = chat::parse_privmsg(line);
  fuzz::require(message.has_value() == (line.find(" PRIVMSG ") != std::string_view::npos),
                "a line is a chat line exactly when it holds \" PRIVMSG \"");
  if (!message) return 0;
  fuzz::require(message->platform == "twitch" && message->author_icon.empty() && !message->superchat,
                "the fixed fields of a Twitch message");
  fuzz::require(!message->author_color.empty() && !message->id.empty(), "a colour and an id are always set");
  fuzz::require(fuzz::is_escaped_text_with_emote_images(message->message), "unescaped HTML in the message");
  // The reader hands over valid UTF-8 only; what it parses must stay valid.
  if (chat::is_valid_utf8(line)) fuzz::check_wire_forms(*message);
  return 0;
}
