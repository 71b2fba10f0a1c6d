/*
 * Registers the chat listener, then starts the audio engine and the chat relay, and always reports
 * success.
 */
#include "core/setup_app.hpp"

#include "audio/audio_engine.hpp"
#include "chat/chat_commands.hpp"

namespace core {

std::expected<void, std::string> setup_app(const shell::AppHandle& app) {
  chat::register_chat_json_listener(app);
  audio::start_audio_engine(app);
  chat::start_chat_relay(app);
  return {};
}

}  // namespace core
