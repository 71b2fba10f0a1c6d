/*
 * Publishes one heap-allocated sender through an atomic pointer, which chat_tx reads without a
 * lock.
 */
#include "chat/chat_tx.hpp"

#include <atomic>

#include "shell/fatal.hpp"

namespace chat {
namespace {

std::atomic<const ChatSender*> g_chat_tx{nullptr};

}  // namespace

void init_chat_tx() {
  auto [sender, receiver] = ChatChannel::create(CHAT_TX_CAPACITY);
  auto* candidate = new ChatSender(std::move(sender));  // lives until the process ends
  const ChatSender* expected = nullptr;
  // Succeeds only while the pointer is null. Its release half pairs with the acquire load in
  // chat_tx, so a reader sees a fully built sender.
  if (!g_chat_tx.compare_exchange_strong(expected, candidate, std::memory_order_acq_rel)) {
    delete candidate;
    shell::fatal("Failed to initialize CHAT_TX");
  }
}

const ChatSender* chat_tx() { return g_chat_tx.load(std::memory_order_acquire); }

}  // namespace chat
