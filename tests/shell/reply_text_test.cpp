/*
 * Checks the exact JSON text of replies to the page, for resolved values and for errors.
 */
#include <gtest/gtest.h>

#include "shell/reply_text.hpp"

namespace {

using nlohmann::json;

TEST(ReplyText, BytesGoOutAsTheArrayOfTheirValues) {
  // Both sides of each change in digit count, and of the step from 127 to 128, are covered.
  const std::vector<std::uint8_t> bytes = {0, 1, 9, 10, 99, 100, 127, 128, 200, 255};
  const json as_numbers = json(bytes);  // the form the page receives
  EXPECT_EQ(shell::resolved_reply_text(json::binary(bytes)), json({{"ok", true}, {"value", as_numbers}}).dump());
  EXPECT_EQ(shell::resolved_reply_text(json::binary({})), R"({"ok":true,"value":[]})");
}

TEST(ReplyText, OtherValuesAndErrorsAsTheirJson) {
  for (const json& value : {json(nullptr), json("text"), json({1, 2}), json({{"title", "曲"}})}) {
    EXPECT_EQ(shell::resolved_reply_text(value), json({{"ok", true}, {"value", value}}).dump());
  }
  // A lone 0xff is not valid UTF-8, which dump() rejects by default, so the reply must replace it
  // and not throw.
  EXPECT_EQ(shell::resolved_reply_text(json("\xff")), "{\"ok\":true,\"value\":\"\xef\xbf\xbd\"}");  // U+FFFD
  EXPECT_EQ(shell::rejected_reply_text("cannot read /x"), R"({"error":"cannot read /x","ok":false})");
}

}  // namespace
