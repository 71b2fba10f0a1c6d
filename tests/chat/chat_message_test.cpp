/*
 * Fixes the exact JSON text of a chat message in both directions. The writer tests compare whole
 * strings, since key order, escaping and number format are part of the result. The decoder tests
 * start from one complete record, change it with small helpers, and check the decoded fields or
 * the exact error text. Two tests join the halves by decoding a record and comparing or rewriting
 * it.
 */
#include <gtest/gtest.h>

#include "chat/chat_message.hpp"
#include "chat/chat_message_decode.hpp"

namespace {

using chat::ChatMessage;
using chat::SuperchatInfo;
using nlohmann::json;

// Leaves author_icon, is_moderator and superchat at their defaults, which the writer must still
// output as an empty string, false and null.
ChatMessage twitch_line() {
  ChatMessage m;
  m.id = "b34ccfc7-4977-403a-8a94-33c6bac34fb8";
  m.platform = "twitch";
  m.author_name = "Ronni";
  m.author_color = "#0D4200";
  m.message = "Kappa &lt;3";
  m.timestamp = 1507246572675;
  m.is_member = true;
  return m;
}

TEST(ChatMessageJson, WritesEveryKeyInDeclaredOrderWithSuperchatNullLast) {
  // The message already contains &lt; and must come out unchanged: the writer neither decodes nor
  // adds HTML escapes.
  EXPECT_EQ(chat::serialize_chat_message(twitch_line()),
            R"({"id":"b34ccfc7-4977-403a-8a94-33c6bac34fb8","platform":"twitch","author_name":"Ronni",)"
            R"("author_icon":"","author_color":"#0D4200","message":"Kappa &lt;3","timestamp":1507246572675,)"
            R"("is_member":true,"is_moderator":false,"superchat":null})");
}

TEST(ChatMessageJson, WritesSuperchatAsAnObject) {
  ChatMessage m;
  m.platform = "youtube";
  m.author_name = "Unknown";
  m.superchat = SuperchatInfo{"¥1,000", "#1de9b6", "ありがとう"};
  EXPECT_EQ(chat::serialize_chat_message(m),
            R"({"id":"","platform":"youtube","author_name":"Unknown","author_icon":"","author_color":"",)"
            R"("message":"","timestamp":0,"is_member":false,"is_moderator":false,)"
            R"("superchat":{"amount":"¥1,000","color":"#1de9b6","message":"ありがとう"}})");
  EXPECT_EQ(chat::serialize_superchat_info(*m.superchat),
            R"({"amount":"¥1,000","color":"#1de9b6","message":"ありがとう"})");
}

TEST(ChatMessageJson, EscapesOnlyWhatJsonRequires) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
      {"a\nb\tc\rd\be\ff", R"("a\nb\tc\rd\be\ff")"},
      {std::string("\x01\x1f\x00", 3), R"("\u0001\u001f\u0000")"},
      {"/ \x7f é 日本 🎉", "\"/ \x7f é 日本 🎉\""},
  };
  for (const auto& [text, written] : cases) {
    ChatMessage m;
    m.message = text;
    const std::string out = chat::serialize_chat_message(m);
    // The key in front and the comma behind make the search match the whole member, so extra
    // characters after the text would fail.
    const std::string member = "\"message\":" + written + ",";
    EXPECT_NE(out.find(member), std::string::npos) << out;
    EXPECT_EQ(json::parse(out)["message"], text);  // and it reads back
  }
}

TEST(ChatMessageJson, WritesTimestampsInFullDecimal) {
  // Built by shifting, since C++ has no integer literals of this size. A writer that cut the
  // timestamp to 64 bits would print 2^64 + 1 as 1.
  const chat::u128 two_to_64 = chat::u128{1} << 64;
  const std::vector<std::pair<chat::u128, std::string>> cases = {
      {0, "0"},
      {1712345678901, "1712345678901"},
      {two_to_64 + 1, "18446744073709551617"},
      {chat::U128_MAX, "340282366920938463463374607431768211455"},
  };
  for (const auto& [timestamp, digits] : cases) {
    ChatMessage m;
    m.timestamp = timestamp;
    EXPECT_NE(chat::serialize_chat_message(m).find("\"timestamp\":" + digits + ","), std::string::npos) << digits;
  }
}

// An independent writer that keeps key order agrees byte for byte.
TEST(ChatMessageJson, IsTheCompactJsonOfTheSameObjectInDeclaredOrder) {
  ChatMessage m = twitch_line();
  m.superchat = SuperchatInfo{"$5.00", "#00e5ff", "x \"y\"\n"};
  const std::string text = chat::serialize_chat_message(m);
  // ordered_json keeps keys in the order read, whereas plain json sorts them, so only it can
  // reproduce the text.
  EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(), text);
  EXPECT_EQ(*chat::decode_chat_message(json::parse(text)), m);
}

// Decoding -------------------------------------------------------------------

const json kComplete = json::parse(R"({
  "id": "abc", "platform": "youtube", "author_name": "A", "author_icon": "https://yt3.ggpht.com/a",
  "author_color": "", "message": "hi", "timestamp": 1712345678901, "is_member": true, "is_moderator": false,
  "superchat": {"amount": "$5.00", "color": "#1e88e5", "message": "thanks"}
})");

// Takes the record by value, so the shared kComplete stays intact and calls can be nested to
// change several keys.
json with(json base, const std::string& key, json value) {
  base[key] = std::move(value);
  return base;
}

json without(json base, std::initializer_list<const char*> keys) {
  for (const char* key : keys) base.erase(key);
  return base;
}

// Lists the keys explicitly because json iterates them alphabetically, while the array form
// depends on declared order. The at call throws for an absent key, so the object must include
// superchat.
json as_array(const json& object) {
  json array = json::array();
  for (const char* key : {"id", "platform", "author_name", "author_icon", "author_color", "message", "timestamp",
                          "is_member", "is_moderator", "superchat"}) {
    array.push_back(object.at(key));
  }
  return array;
}

TEST(ChatMessageDecode, AcceptsBothForms) {
  const auto object = chat::decode_chat_message(kComplete);
  ASSERT_TRUE(object) << object.error();
  EXPECT_EQ(object->author_icon, "https://yt3.ggpht.com/a");
  EXPECT_EQ(object->timestamp, 1712345678901u);
  EXPECT_TRUE(object->is_member);
  EXPECT_EQ(object->superchat, (SuperchatInfo{"$5.00", "#1e88e5", "thanks"}));

  const auto array = chat::decode_chat_message(as_array(kComplete));
  ASSERT_TRUE(array) << array.error();
  EXPECT_EQ(*array, *object);

  json superchat_array = as_array(kComplete);
  // Element 9 is the superchat, which may itself be an array, even inside the array form.
  superchat_array[9] = {"$5.00", "#1e88e5", "thanks"};
  EXPECT_EQ(*chat::decode_chat_message(superchat_array), *object);
}

TEST(ChatMessageDecode, OptionalSuperchatAndUnknownKeys) {
  // An absent superchat and a null one decode to the same empty optional.
  EXPECT_EQ(chat::decode_chat_message(without(kComplete, {"superchat"}))->superchat, std::nullopt);
  EXPECT_EQ(chat::decode_chat_message(with(kComplete, "superchat", nullptr))->superchat, std::nullopt);
  // Unknown keys are skipped whatever they contain, here a nested object, and the next check does
  // the same within superchat.
  EXPECT_TRUE(chat::decode_chat_message(with(kComplete, "extra", {{"deep", {1, 2}}})));
  EXPECT_TRUE(chat::decode_chat_message(with(kComplete, "superchat",
                                             {{
                                                  "amount",
                                                  "",
                                              },
                                              {"color", "#000000"},
                                              {"message", ""},
                                              {"x", 1}})));
  json ten = as_array(kComplete);
  ten[9] = nullptr;
  EXPECT_EQ(chat::decode_chat_message(ten)->superchat, std::nullopt);
  // This is 2^64 - 1, the largest integer that json stores exactly; the next one up is among the
  // failures below.
  EXPECT_EQ(chat::decode_chat_message(with(kComplete, "timestamp", 18446744073709551615u))->timestamp,
            18446744073709551615u);
}

TEST(ChatMessageDecode, ReportsTheFirstFailureWithTheExactText) {
  // Unlike the object form, the array form may not leave out superchat: nine elements are too few
  // even though only the optional one is gone.
  json nine = as_array(kComplete);
  nine.erase(9);
  json eleven = as_array(kComplete);
  eleven.push_back(0);
  json nine_bad_first = nine;
  nine_bad_first[0] = 5;
  json eleven_bad_fourth = eleven;
  eleven_bad_fourth[3] = false;

  // Each case pins which failure is reported and how it is worded. A negative timestamp is a wrong
  // value, but a fraction is a wrong type. 18446744073709551616 no longer fits 64 bits, so json
  // parses it as a floating point number and the error shows it that way. A superchat with a
  // numeric amount and no other keys reports the amount, so there too a wrong kind comes before a
  // missing field.
  const std::vector<std::pair<json, std::string>> cases = {
      {"x", "invalid type: string \"x\", expected struct ChatMessage"},
      {nullptr, "invalid type: null, expected struct ChatMessage"},
      {7, "invalid type: integer `7`, expected struct ChatMessage"},
      {without(kComplete, {"id", "message"}), "missing field `id`"},
      {without(kComplete, {"timestamp"}), "missing field `timestamp`"},
      {without(kComplete, {"is_moderator"}), "missing field `is_moderator`"},
      {with(kComplete, "platform", 5), "invalid type: integer `5`, expected a string"},
      {with(kComplete, "timestamp", 1.5), "invalid type: floating point `1.5`, expected u128"},
      {with(kComplete, "timestamp", "1712345678901"), "invalid type: string \"1712345678901\", expected u128"},
      {with(kComplete, "timestamp", -1), "invalid value: integer `-1`, expected u128"},
      {with(kComplete, "timestamp", json::parse("18446744073709551616")),
       "invalid type: floating point `1.8446744073709552e+19`, expected u128"},
      {with(kComplete, "is_member", 1), "invalid type: integer `1`, expected a boolean"},
      {with(kComplete, "superchat", "big"), "invalid type: string \"big\", expected struct SuperchatInfo"},
      {with(kComplete, "superchat", {{"amount", "$1"}, {"color", "#000000"}}), "missing field `message`"},
      {with(kComplete, "superchat", {{"amount", 1}}), "invalid type: integer `1`, expected a string"},
      {with(kComplete, "superchat", {"$1", "#000000"}),
       "invalid length 2, expected struct SuperchatInfo with 3 elements"},
      {with(kComplete, "superchat", {"$1", "#000000", "", ""}), "invalid length 4, expected fewer elements in array"},
      {nine, "invalid length 9, expected struct ChatMessage with 10 elements"},
      {eleven, "invalid length 11, expected fewer elements in array"},
      {json::array(), "invalid length 0, expected struct ChatMessage with 10 elements"},
      // A wrong kind comes before a missing field, and before a bad length.
      {without(with(kComplete, "platform", 5), {"id"}), "invalid type: integer `5`, expected a string"},
      {nine_bad_first, "invalid type: integer `5`, expected a string"},
      {eleven_bad_fourth, "invalid type: boolean `false`, expected a string"},
      // Members are visited in ascending key order: author_name before timestamp.
      {with(with(kComplete, "timestamp", "x"), "author_name", 5), "invalid type: integer `5`, expected a string"},
  };
  for (const auto& [value, text] : cases) {
    const auto decoded = chat::decode_chat_message(value);
    // Stops at an unexpected success, because there would be no error to read on the next line.
    ASSERT_FALSE(decoded) << value.dump();
    EXPECT_EQ(decoded.error(), text) << value.dump();
  }
}

TEST(ChatMessageDecode, WritingADecodedRecordRestoresTheDeclaredOrder) {
  const json shuffled = json::parse(R"({"superchat":null,"timestamp":5,"message":"m","is_moderator":true,
    "platform":"twitch","id":"1","is_member":false,"author_name":"n","author_icon":"","author_color":"#FF4500"})");
  // The decoded record remembers nothing of the input's key order, so the writer alone decides the
  // order here.
  EXPECT_EQ(chat::serialize_chat_message(*chat::decode_chat_message(shuffled)),
            R"({"id":"1","platform":"twitch","author_name":"n","author_icon":"","author_color":"#FF4500",)"
            R"("message":"m","timestamp":5,"is_member":false,"is_moderator":true,"superchat":null})");
}

}  // namespace
