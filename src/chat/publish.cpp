#include "chat/publish.hpp"

#include <memory>

#include "chat/chat_tx.hpp"

namespace chat {

void publish_chat_message(const shell::AppHandle& app, const ChatMessage& message) {
  // Serialised once: the page and the relay clients get the same bytes.
  std::string text;
  text.reserve(CHAT_JSON_INITIAL_CAPACITY);
  append_chat_message_json(text, message);
  const ChatSender* tx = chat_tx();
  if (!tx) return app.emit_json_text(CHAT_MESSAGE_EVENT, std::move(text));
  auto shared = std::make_shared<const std::string>(std::move(text));
  app.emit_json_text(CHAT_MESSAGE_EVENT, *shared);
  // Without a subscribed relay client the text is handed back and dropped.
  (void)tx->send(std::move(shared));
}

}  // namespace chat
