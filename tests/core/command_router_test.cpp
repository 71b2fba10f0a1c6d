/*
 * These tests check how a command call is matched by name, how its arguments are read and what
 * exact error texts come back. Router tests go through route, which builds a call with a recording
 * reply and returns whether the router took it together with the answer. The argument readers are
 * then tested directly on a fixed JSON object, first without a declaration and then against a
 * declared list that limits which keys may be read and how. The last test checks the real command
 * table for repeated argument keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "command/command_args.hpp"
#include "core/command_router.hpp"
#include "core/command_table.hpp"
#include "support/recording_reply.hpp"
#include "support/test_app.hpp"

namespace {

// The answer is empty when the router declined the call, so tests check it before reading through
// it.
struct Routed {
  bool handled;
  std::optional<test::Answer> answer;
};

// The box is declared before the call that carries its reply, so it is destroyed after it. A
// declined call returns at once; waiting would be for an answer that is not expected.
Routed route(test::TestApp& app, std::string name, nlohmann::json args) {
  test::AnswerBox box;
  shell::CommandCall call{std::move(name), std::move(args), "main", app.handle(), box.reply()};
  const bool handled = core::command_router(call);
  if (!handled) return {false, std::nullopt};
  return {true, box.wait()};
}

// The name is inserted as it came, neither trimmed nor escaped: two leading blanks plus the one in
// the greeting make three after the comma.
TEST(CommandRouter, GreetAnswersItsText) {
  test::TestApp app;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Pelmo", "Hello, Pelmo! You've been greeted from C++!"},
      {"", "Hello, ! You've been greeted from C++!"},
      {"  <b>x</b> ", "Hello,   <b>x</b> ! You've been greeted from C++!"},
  };
  for (const auto& [name, text] : cases) {
    const Routed r = route(app, "greet", {{"name", name}});
    ASSERT_TRUE(r.handled && r.answer);
    EXPECT_TRUE(r.answer->ok);
    EXPECT_EQ(r.answer->value, text);
  }
}

// Case, surrounding blanks, a shortened name and a longer one all fail to match.
TEST(CommandRouter, NamesMatchExactlyAndCaseSensitively) {
  test::TestApp app;
  for (const char* name : {"GREET", "Greet", "greet ", " greet", "gree", "greetx", "", "trigger_obs_startup_hotkeys"}) {
    EXPECT_FALSE(route(app, name, {{"name", "x"}}).handled) << '"' << name << '"';
  }
  EXPECT_TRUE(core::find_command("greet"));
  // The length is explicit so that the NUL is part of the name; built from the bare literal, the
  // view would end before it and equal "greet".
  EXPECT_FALSE(core::find_command(std::string_view("greet\0", 6)));
}

// The texts are compared whole, so any change of wording in the readers breaks this table. A
// missing key, a value of the wrong type and arguments that are not an object each have their own
// wording, and the last of these is still reported under the key being read.
TEST(CommandRouter, ArgumentErrorsUseTheExactTexts) {
  test::TestApp app;
  const std::vector<std::pair<nlohmann::json, std::string>> cases = {
      {nlohmann::json::object(), "invalid args `name` for command `greet`: command greet missing required key name"},
      {{{"name", 5}}, "invalid args `name` for command `greet`: invalid type: integer `5`, expected a string"},
      {{{"name", nullptr}}, "invalid args `name` for command `greet`: invalid type: null, expected a string"},
      {{{"name", true}}, "invalid args `name` for command `greet`: invalid type: boolean `true`, expected a string"},
      {{{"name", {1, 2}}}, "invalid args `name` for command `greet`: invalid type: sequence, expected a string"},
      {nlohmann::json::array({"x"}), "invalid args `name` for command `greet`: invalid type: sequence, expected a map"},
      {"name", "invalid args `name` for command `greet`: invalid type: string \"name\", expected a map"},
  };
  for (const auto& [args, text] : cases) {
    const Routed r = route(app, "greet", args);
    ASSERT_TRUE(r.handled && r.answer);
    EXPECT_FALSE(r.answer->ok);
    EXPECT_EQ(r.answer->error, text) << args.dump();
  }
}

// Keys the command does not read cause no error, whatever their type.
TEST(CommandRouter, ShellArgumentsAndExtraKeysAreIgnored) {
  test::TestApp app;
  const Routed r = route(app, "greet", {{"name", "a"}, {"state", "junk"}, {"appHandle", 1}, {"extra", {}}});
  ASSERT_TRUE(r.answer);
  EXPECT_EQ(r.answer->value, "Hello, a! You've been greeted from C++!");
}

// Readers of every argument kind, against one arguments object.
class CommandArgsKinds : public ::testing::Test {
 protected:
  test::TestApp app;
  nlohmann::json values = nlohmann::json::parse(R"({
    "int": 50, "neg": -3, "float": 0.1, "huge": 1e300, "tiny": -1e39, "max": 3.4028234663852886e38,
    "digits": "12", "t": true, "f": false, "one": 1, "zero": 0, "null": null, "obj": {"a": 1}
  })");
  // Members are initialised in the order they are declared, so app and values have to stand above
  // this one. No declared list is passed, which lets the tests read any key as any kind.
  command::CommandArgs args{"play_bgm", values, app.handle()};
};

// A JSON integer is accepted as a float, but digits in a string are not. Narrowing to f32 does not
// fail on large values: 1e300 becomes positive infinity and -1e39 negative infinity, while the
// largest finite float survives exactly.
TEST_F(CommandArgsKinds, Numbers) {
  EXPECT_EQ(*args.f64("int"), 50.0);
  EXPECT_EQ(*args.f32("int"), 50.0f);
  EXPECT_EQ(*args.f64("neg"), -3.0);
  EXPECT_EQ(*args.f64("float"), 0.1);
  EXPECT_EQ(*args.f32("float"), 0.1f);
  EXPECT_EQ(*args.f64("huge"), 1e300);
  EXPECT_TRUE(std::isinf(*args.f32("huge")) && *args.f32("huge") > 0);
  EXPECT_TRUE(std::isinf(*args.f32("tiny")) && *args.f32("tiny") < 0);
  EXPECT_EQ(*args.f32("max"), std::numeric_limits<float>::max());
  EXPECT_EQ(args.f64("digits").error(),
            "invalid args `digits` for command `play_bgm`: invalid type: string \"12\", expected f64");
  EXPECT_EQ(args.f32("t").error(),
            "invalid args `t` for command `play_bgm`: invalid type: boolean `true`, expected f32");
  EXPECT_EQ(args.f64("startSecs").error(),
            "invalid args `startSecs` for command `play_bgm`: command play_bgm missing required key startSecs");
}

TEST_F(CommandArgsKinds, BooleansRejectNumbers) {
  EXPECT_TRUE(*args.boolean("t"));
  EXPECT_FALSE(*args.boolean("f"));
  EXPECT_EQ(args.boolean("one").error(),
            "invalid args `one` for command `play_bgm`: invalid type: integer `1`, expected a boolean");
  // This tests that the read failed, not that the value is false: without a dereference, the
  // result converts to whether it holds a value. The number 0 is refused just as 1 is.
  EXPECT_FALSE(args.boolean("zero"));
}

// A key that is present with null counts as a value; an absent key is an error.
TEST_F(CommandArgsKinds, AnyValueIncludingNull) {
  EXPECT_TRUE(args.any("null")->is_null());
  EXPECT_EQ((*args.any("obj"))["a"], 1);
  EXPECT_FALSE(args.any("absent"));
}

// The decoder gives just the reason, and the reader puts the argument and command names in front
// of it.
TEST_F(CommandArgsKinds, DecodedValuesCarryTheDecoderReason) {
  auto decode = [](const nlohmann::json& v) -> std::expected<int, std::string> {
    if (!v.is_object()) return std::unexpected("expected an object");
    return 7;
  };
  EXPECT_EQ(*args.decoded("obj", decode), 7);
  EXPECT_EQ(args.decoded("int", decode).error(), "invalid args `int` for command `play_bgm`: expected an object");
}

// A handler reads only what its table entry declares, as declared.
TEST(CommandArgsDeclared, ReadsOutsideTheDeclarationFailWithTheirKey) {
  test::TestApp app;
  using command::ArgType;
  // The third member marks whether the argument is required, and leaving it out means it is. So
  // label can be read as an optional text but not as a required one.
  static constexpr command::ArgSpec kDeclared[] = {
      {"path", ArgType::text}, {"secs", ArgType::number}, {"label", ArgType::text, false}};
  // The key "other" has a value here but no declaration, to show that being present in the call is
  // not enough.
  const nlohmann::json values = {{"path", "/a.mp3"}, {"secs", 2}, {"other", true}, {"label", "x"}};
  const command::CommandArgs args{"play_bgm", values, app.handle(), nullptr, kDeclared};
  EXPECT_EQ(*args.text("path"), "/a.mp3");
  EXPECT_EQ(*args.f64("secs"), 2.0);
  EXPECT_EQ(*args.optional_text("label"), std::optional<std::string>("x"));
  const std::string no_such = "the command table declares no such argument";
  // The declaration is checked ahead of the value: reading secs as text complains about the table,
  // not about finding a number, and the undeclared key "missing" gets the same refusal as "other",
  // which is present. A required argument may not be read as optional either, nor text as plain
  // JSON.
  const std::vector<std::pair<std::string, std::string>> refusals = {
      {args.boolean("other").error(), "invalid args `other` for command `play_bgm`: " + no_such},
      {args.optional_boolean("missing").error(), "invalid args `missing` for command `play_bgm`: " + no_such},
      {args.text("secs").error(),
       "invalid args `secs` for command `play_bgm`: read as a required text, which the command table does not declare"},
      {args.any("path").error(),
       "invalid args `path` for command `play_bgm`: read as a required json, which the command table does not declare"},
      {args.optional_text("path").error(),
       "invalid args `path` for command `play_bgm`: read as an optional text, which the command table does not "
       "declare"},
      {args.text("label").error(),
       "invalid args `label` for command `play_bgm`: read as a required text, which the command table does not "
       "declare"},
  };
  for (const auto& [got, want] : refusals) EXPECT_EQ(got, want);
}

TEST(CommandTable, EveryCommandDeclaresEachArgumentOnce) {
  for (const command::CommandEntry& entry : core::command_table()) {
    // The set starts empty for each command, so two commands may share a key but one command may
    // not repeat it; insert reports false in its second member for a repeat.
    std::set<std::string_view> keys;
    for (const command::ArgSpec& spec : entry.args) {
      EXPECT_TRUE(keys.insert(spec.key).second) << entry.name << " declares " << spec.key << " twice";
    }
  }
}

}  // namespace
