#pragma once

#include <vector>

#include "chat/chat_message.hpp"
#include "chat/chat_message_decode.hpp"
#include "chat/publish.hpp"
#include "support/eventually.hpp"
#include "support/test_app.hpp"

namespace test {

// An app that lives until the test program ends. Tasks on its run time (an
// async command after its answer, a listener, a reader) may hold the last
// handle, and the run time cannot be torn down from one of its own workers.
inline TestApp& lasting_app() { return *new TestApp; }

// The messages the app emitted as "chat-message-received", read back
// through the record's own decoder, in emit order.
inline std::vector<chat::ChatMessage> published_messages(TestApp& app) {
  std::vector<chat::ChatMessage> messages;
  for (const auto& event : app.events->events()) {
    if (event.name != chat::CHAT_MESSAGE_EVENT) continue;
    auto decoded = chat::decode_chat_message(event.payload);
    if (decoded) messages.push_back(std::move(*decoded));
  }
  return messages;
}

}  // namespace test
