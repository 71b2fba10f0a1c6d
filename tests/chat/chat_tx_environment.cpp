#include <gtest/gtest.h>

#include "chat/chat_tx.hpp"

namespace {

// The process-wide channel, filled once before any test of this program,
// as the start-up does.
class ChatTxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { chat::init_chat_tx(); }
};

[[maybe_unused]] ::testing::Environment* const kChatTx = ::testing::AddGlobalTestEnvironment(new ChatTxEnvironment);

}  // namespace
