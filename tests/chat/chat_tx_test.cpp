/*
 * Checks that the process-wide chat channel can be filled once, with 128 slots, and that a second
 * fill ends the process.
 */
#include <gtest/gtest.h>

#include "chat/chat_tx.hpp"

namespace {

TEST(ChatTx, IsSetOnceWith128Slots) {
  ASSERT_EQ(chat::chat_tx(), nullptr);
  chat::init_chat_tx();
  ASSERT_NE(chat::chat_tx(), nullptr);
  EXPECT_EQ(chat::chat_tx()->capacity(), 128u);
  // The receiver made with the channel is dropped: nobody listens yet.
  EXPECT_FALSE(chat::chat_tx()->send(std::make_shared<const std::string>("{}")));
}

TEST(ChatTxDeathTest, SecondFillEndsTheProcessWith101) {
  // In this style the child process runs the test binary anew, so its channel starts out empty.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        chat::init_chat_tx();
        chat::init_chat_tx();
      },
      ::testing::ExitedWithCode(101), "Failed to initialize CHAT_TX");
}

}  // namespace
