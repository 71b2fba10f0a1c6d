#pragma once

#include <string_view>

#include "chat/chat_message.hpp"

namespace fuzz {

// Ends the run with `what` on standard error; the engine keeps the input.
void require(bool ok, const char* what);

// Text that went through escape_html: no raw < > " ' and every & starts one
// of the five entities it writes.
bool is_escaped_text(std::string_view html);

// Escaped text between emote image tags exactly as the Twitch parser writes
// them, with an escaped emote id in each.
bool is_escaped_text_with_emote_images(std::string_view html);

// The one text of the page's event and the relay is compact JSON in the
// declared key order with the timestamp in full.
void check_wire_forms(const chat::ChatMessage& message);

}  // namespace fuzz
