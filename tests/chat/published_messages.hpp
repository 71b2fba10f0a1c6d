#pragma once

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "chat/chat_message.hpp"
#include "chat/chat_message_decode.hpp"
#include "chat/publish.hpp"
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

// Polls until `done` holds or the deadline passes; answers whether it held.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace test
