/*
 * Checks the JSON parser that limits nesting depth: what it accepts, which refusal it reports, and
 * how it orders keys. The first test works at the exact bound and one level past it, for arrays,
 * objects and a mix of both. The second compares the dumped text, since key order is what it is
 * about.
 */
#include <gtest/gtest.h>

#include "shell/bounded_json.hpp"

namespace {

using shell::JsonRefusal;

// For example, nested(2, '[', ']') gives "[[]]".
std::string nested(std::size_t depth, char open, char close) {
  return std::string(depth, open) + std::string(depth, close);
}

TEST(ParseBoundedJson, AcceptsUpToTheBoundAndRefusesDeeperOrBroken) {
  const std::size_t bound = shell::kMaxJsonDepth;
  std::string objects;
  for (std::size_t i = 0; i < bound; ++i) objects += R"({"k":)";
  objects += "1" + std::string(bound, '}');
  // The innermost 1 in objects adds no level, but wrapping them in one array does. A text of
  // 200,000 opening brackets is refused as too deep, not as broken, because the bound is passed
  // before the missing end is reached. "[[1]" stays within the bound and is merely unclosed, and a
  // lone surrogate escape is not valid JSON.
  const std::vector<std::pair<std::string, std::optional<JsonRefusal>>> cases = {
      {nested(bound, '[', ']'), std::nullopt},
      {objects, std::nullopt},
      {R"({"a":[1,{"b":null}],"c":"\u00e9"})", std::nullopt},
      {nested(bound + 1, '[', ']'), JsonRefusal::too_deep},
      {"[" + objects + "]", JsonRefusal::too_deep},
      {nested(200'000, '[', ']'), JsonRefusal::too_deep},
      {std::string(200'000, '['), JsonRefusal::too_deep},
      {"[[1]", JsonRefusal::not_json},
      {"", JsonRefusal::not_json},
      {R"(["\ud83d"])", JsonRefusal::not_json},
  };
  for (const auto& [text, refusal] : cases) {
    const auto parsed = shell::parse_bounded_json(text);
    if (refusal) {
      ASSERT_FALSE(parsed) << text.substr(0, 40);
      EXPECT_EQ(parsed.error(), *refusal) << text.substr(0, 40);
    } else {
      EXPECT_TRUE(parsed) << text.substr(0, 40);
    }
  }
  EXPECT_EQ(*shell::parse_bounded_json(R"({"b":[2],"a":1})"), nlohmann::json::parse(R"({"a":1,"b":[2]})"));
}

// Keys come back in the order of the text; a key given twice keeps its first
// place and its last value, in small objects and in large ones alike.
TEST(ParseBoundedJson, OrderedValuesKeepTheKeysOfTheText) {
  std::string many = "{";
  std::string many_read = "{";
  // Counts down from k20 to k1, so text order differs from sorted order. The second k7, added at
  // the end with value 0, must show up in the expected text at the place of the first.
  for (int i = 20; i > 0; --i) {
    many += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    many_read += "\"k" + std::to_string(i) + "\":" + (i == 7 ? "0" : std::to_string(i)) + (i > 1 ? "," : "");
  }
  many += "\"k7\":0}";
  many_read += "}";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"b":1,"a":{"z":[{"y":1,"x":2}],"c":null}})", R"({"b":1,"a":{"z":[{"y":1,"x":2}],"c":null}})"},
      {R"({"b":1,"a":2,"b":3})", R"({"b":3,"a":2})"},
      {R"({"Legacy":{},"Standby List":{},"Chill":{}})", R"({"Legacy":{},"Standby List":{},"Chill":{}})"},
      {many, many_read},
      {R"([{}, [], "s", -1, 2, 1.5, true])", R"([{},[],"s",-1,2,1.5,true])"},
  };
  for (const auto& [text, read] : cases) {
    const auto parsed = shell::parse_bounded_json<nlohmann::ordered_json>(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(parsed->dump(), read);
  }
  // The default JSON type sorts its keys, so a comes first here, yet the repeated b still keeps
  // its last value.
  EXPECT_EQ(shell::parse_bounded_json(R"({"b":1,"a":2,"b":3})")->dump(), R"({"a":2,"b":3})");
}

}  // namespace
