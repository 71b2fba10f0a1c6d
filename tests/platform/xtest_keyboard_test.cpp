/*
 * Sends keys through the XTest keyboard to a private X server and checks what a focused window
 * there receives. Each fixture test gets its own server and recorder; most open a simulator with
 * open(), while the command test goes through the router and DISPLAY. Expected sequences are
 * written as lines from describe(), one for each press or release, so a click accounts for two
 * events when calling take().
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "core/command_router.hpp"
#include "platform/linux/xtest_keyboard.hpp"
#include "platform/x_key_recorder.hpp"
#include "platform/xvfb_server.hpp"
#include "support/recording_reply.hpp"
#include "support/test_app.hpp"

namespace {

std::vector<std::string> describe(const std::vector<test::ReceivedKey>& keys) {
  std::vector<std::string> lines;
  for (const auto& key : keys) lines.push_back((key.down ? "down " : "up ") + key.name);
  return lines;
}

// Every test gets a display of its own with a focused recording window.
class XTestKeyboard : public ::testing::Test {
 protected:
  // Declared before the recorder, which connects to this display while it is constructed.
  // Destruction runs in reverse, so the recorder disconnects before the server is stopped.
  test::XvfbServer xvfb;
  test::XKeyRecorder recorder{xvfb.display()};

  // Returns null after a recorded failure, so callers must assert the result before using it.
  std::unique_ptr<platform::KeyboardSimulator> open() {
    auto keyboard = platform::open_xtest_keyboard(xvfb.display().c_str());
    EXPECT_TRUE(keyboard) << keyboard.error();
    return keyboard ? std::move(*keyboard) : nullptr;
  }
};

TEST_F(XTestKeyboard, CommandSendsTheHotkeyToTheDefaultDisplay) {
  // The shipped path: the default display, as Xlib finds it.
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  test::TestApp app;
  test::AnswerBox box;
  shell::CommandCall call{"trigger_obs_startup_hotkey", {{"hotkey", "Ctrl+Alt+O"}}, "main", app.handle(), box.reply()};
  ASSERT_TRUE(core::command_router(call));
  const auto answer = box.wait();
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->ok) << answer->error;
  EXPECT_TRUE(answer->value.is_null());

  // Three keys, each pressed and released, make six events.
  const auto keys = recorder.take(6);
  EXPECT_EQ(describe(keys),
            (std::vector<std::string>{"down Control_L", "down Alt_L", "down o", "up o", "up Alt_L", "up Control_L"}));
  // Stops the test here if events are missing, because keys[2] is read next.
  ASSERT_EQ(keys.size(), 6u);
  // keys[2] is the press of "o". The mask leaves out other state bits and requires both modifiers
  // to be held at that moment.
  EXPECT_EQ(keys[2].state & (test::kControlMask | test::kAltMask), test::kControlMask | test::kAltMask);
}

TEST_F(XTestKeyboard, NamedKeysAndLayoutCharactersUseTheirOwnKeys) {
  auto keyboard = open();
  ASSERT_TRUE(keyboard);
  ASSERT_TRUE(keyboard->click(platform::Key::enter));
  ASSERT_TRUE(keyboard->click(platform::Key::left_windows));
  ASSERT_TRUE(keyboard->click_character(U'5'));
  ASSERT_TRUE(keyboard->click_character(U' '));
  EXPECT_EQ(describe(recorder.take(8)),
            (std::vector<std::string>{"down Return", "up Return", "down Super_L", "up Super_L", "down 5", "up 5",
                                      "down space", "up space"}));
}

// The default map types none of these without Shift or at all: they go out
// as Unicode input on a spare key, which keeps its keysym while the
// simulator lives.
TEST_F(XTestKeyboard, CharactersNoKeyTypesAreSentAsUnicodeInput) {
  const std::vector<std::pair<char32_t, std::string>> cases = {
      {U'!', "exclam"}, {U'\u00e9', "eacute"}, {U'\u3042', "U3042"}};
  // Lives outside the block because it is needed after the simulator is gone.
  std::optional<unsigned> spare;
  {
    auto keyboard = open();
    ASSERT_TRUE(keyboard);
    for (const auto& [character, name] : cases) {
      ASSERT_TRUE(keyboard->click_character(character));
      // Read before the next character is sent: the recorder looks up the keysym on arrival, and
      // the spare key may be given another one for the next character.
      const auto keys = recorder.take(2);
      EXPECT_EQ(describe(keys), (std::vector<std::string>{"down " + name, "up " + name}));
      if (!keys.empty()) spare = keys[0].keycode;
    }
  }
  ASSERT_TRUE(spare);
  // Keysym 0 is NoSymbol, meaning nothing is mapped to the key any more.
  EXPECT_EQ(recorder.keysym_of(*spare), 0u) << "the spare key is given back";
}

TEST_F(XTestKeyboard, ReleasingTheSimulatorLetsGoOfHeldKeys) {
  auto keyboard = open();
  ASSERT_TRUE(keyboard);
  ASSERT_TRUE(keyboard->press(platform::Key::shift));
  ASSERT_TRUE(keyboard->press(platform::Key::control));
  ASSERT_TRUE(keyboard->press(platform::Key::alt));
  // Control is released by hand, so destroying the simulator must release only the other two, last
  // pressed first: Alt, then Shift. That makes three presses and three releases.
  ASSERT_TRUE(keyboard->release(platform::Key::control));
  keyboard.reset();
  EXPECT_EQ(describe(recorder.take(6)), (std::vector<std::string>{"down Shift_L", "down Control_L", "down Alt_L",
                                                                  "up Control_L", "up Alt_L", "up Shift_L"}));
}

TEST(XTestKeyboardOpen, ADisplayThatCannotBeOpenedIsReportedByName) {
  const auto keyboard = platform::open_xtest_keyboard("no-such-display");
  ASSERT_FALSE(keyboard);
  EXPECT_EQ(keyboard.error(), "Cannot open the X display \"no-such-display\"");
}

}  // namespace
