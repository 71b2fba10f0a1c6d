#include "chat/publish.hpp"

#include <memory>

#include "chat/chat_tx.hpp"

namespace chat {

void publish_chat_message(const shell::AppHandle& app, const ChatMessage& message) {
  app.emit(CHAT_MESSAGE_EVENT, chat_message_to_json(message));
  const ChatSender* tx = chat_tx();
  if (!tx) return;
  std::string text;
  text.reserve(CHAT_JSON_INITIAL_CAPACITY);
  append_chat_message_json(text, message);
  // Without a subscribed relay client the text is handed back and dropped.
  (void)tx->send(std::make_shared<const std::string>(std::move(text)));
}

}  // namespace chat
