#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "chat/broadcast_channel.hpp"

namespace chat {

// One chat message as compact JSON text, shared by every relay client.
using ChatText = std::shared_ptr<const std::string>;
using ChatChannel = BroadcastChannel<ChatText>;
using ChatSender = ChatChannel::Sender;
using ChatReceiver = ChatChannel::Receiver;

inline constexpr std::size_t CHAT_TX_CAPACITY = 100;  // rounded up to 128 slots

// Creates the process-wide chat channel and drops its first receiver. Set
// once: a second call ends the process with "Failed to initialize CHAT_TX".
void init_chat_tx();

// The process-wide sender, or nullptr before init_chat_tx(). Never waits.
const ChatSender* chat_tx();

}  // namespace chat
