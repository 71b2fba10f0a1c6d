/*
 * Checks how hotkey text turns into key actions and how the OBS commands answer through the
 * command router. The hotkey tests hand obs::press_hotkey a keyboard that logs instead of typing,
 * then compare the whole log, so a missing, extra or misplaced action fails. The command tests go
 * through call(), which builds a fresh app, routes one command and waits for its reply. Two of
 * them also depend on the surroundings: a live process named obs, and the DISPLAY variable.
 */
#include "obs/obs_helpers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/command_router.hpp"
#include "platform/fake_obs_process.hpp"
#include "support/recording_reply.hpp"
#include "support/test_app.hpp"

namespace {

using platform::Key;

std::string key_name(Key key) {
  switch (key) {
    case Key::control:
      return "Control";
    case Key::alt:
      return "Alt";
    case Key::shift:
      return "Shift";
    case Key::left_windows:
      return "Windows";
    case Key::tab:
      return "Tab";
    case Key::space:
      return "Space";
    case Key::enter:
      return "Enter";
    case Key::escape:
      return "Escape";
  }
  return "?";
}

// Records every key action in order; the keys in `refused` fail.
class RecordingKeyboard final : public platform::KeyboardSimulator {
 public:
  explicit RecordingKeyboard(std::vector<Key> refused = {}) : refused_(std::move(refused)) {}

  std::expected<void, std::string> press(Key key) override { return record(key, key_name(key) + " down"); }
  std::expected<void, std::string> release(Key key) override { return record(key, key_name(key) + " up"); }
  std::expected<void, std::string> click(Key key) override { return record(key, key_name(key) + " clicked"); }
  // Logs ASCII as the character itself and anything above as its code point in at least four hex
  // digits, so U+00C4 becomes 'U+00C4'. It bypasses record(), so characters are never refused.
  std::expected<void, std::string> click_character(char32_t c) override {
    char text[16];
    if (c < 0x80) {
      std::snprintf(text, sizeof text, "'%c'", static_cast<char>(c));
    } else {
      std::snprintf(text, sizeof text, "'U+%04X'", static_cast<unsigned>(c));
    }
    actions.push_back(std::string(text) + " clicked");
    return {};
  }

  std::vector<std::string> actions;

 private:
  // Logs the action before reporting a refusal, so a refused key still shows up in the sequence,
  // marked "(refused)".
  std::expected<void, std::string> record(Key key, std::string action) {
    const bool refused = std::find(refused_.begin(), refused_.end(), key) != refused_.end();
    actions.push_back(std::move(action) + (refused ? " (refused)" : ""));
    if (refused) return std::unexpected(std::string("refused"));
    return {};
  }

  std::vector<Key> refused_;
};

std::vector<std::string> actions_for(std::string_view hotkey) {
  RecordingKeyboard keyboard;
  obs::press_hotkey(hotkey, keyboard);
  return keyboard.actions;
}

TEST(PressHotkey, PressesModifiersClicksTheLastPartAndReleasesInReverse) {
  using Actions = std::vector<std::string>;
  // Modifier names match exactly: "ctrl" and " Alt" are dropped without stopping the rest. Only
  // the last part is clicked, and unless it names a key only its first character counts, with
  // ASCII lower-cased: "Ctrl+F5" clicks 'f', while U+00C4 stays as it is. An empty last part
  // clicks a space. A modifier in last place is pressed and released with no click, and a
  // character before it, as in "O+Ctrl", is ignored.
  const std::vector<std::pair<std::string, Actions>> cases = {
      {"Ctrl+Alt+O", {"Control down", "Alt down", "'o' clicked", "Alt up", "Control up"}},
      {"Alt+Ctrl+o", {"Alt down", "Control down", "'o' clicked", "Control up", "Alt up"}},
      {"Win+Shift+S", {"Windows down", "Shift down", "'s' clicked", "Shift up", "Windows up"}},
      {"ctrl+O", {"'o' clicked"}},
      {"Ctrl+ Alt+O", {"Control down", "'o' clicked", "Control up"}},
      {"Ctrl+Alt", {"Control down", "Alt down", "Alt up", "Control up"}},
      {"O+Ctrl", {"Control down", "Control up"}},
      {"Ctrl+F5", {"Control down", "'f' clicked", "Control up"}},
      {"Ctrl+", {"Control down", "' ' clicked", "Control up"}},
      {"Ctrl++", {"Control down", "' ' clicked", "Control up"}},
      {"", {"' ' clicked"}},
      {"Shift+Ctrl+Shift+X",
       {"Shift down", "Control down", "Shift down", "'x' clicked", "Shift up", "Control up", "Shift up"}},
      {"Ctrl+Tab", {"Control down", "Tab clicked", "Control up"}},
      {"Alt+Space", {"Alt down", "Space clicked", "Alt up"}},
      {"Enter", {"Enter clicked"}},
      {"Shift+Escape", {"Shift down", "Escape clicked", "Shift up"}},
      {"Ctrl+tab", {"Control down", "'t' clicked", "Control up"}},
      {"Ctrl+1", {"Control down", "'1' clicked", "Control up"}},
      {"Ctrl+\u00c4", {"Control down", "'U+00C4' clicked", "Control up"}},
      {"Alt+\u3042\u3044", {"Alt down", "'U+3042' clicked", "Alt up"}},
  };
  // The quotes make the empty hotkey visible in a failure message.
  for (const auto& [hotkey, actions] : cases) EXPECT_EQ(actions_for(hotkey), actions) << '"' << hotkey << '"';
}

TEST(PressHotkey, ARefusedKeyIsSkippedAndTheRestIsSent) {
  RecordingKeyboard keyboard({Key::alt});
  // Alt is refused on the way down and its release is still attempted, so the log holds both
  // refusals.
  obs::press_hotkey("Ctrl+Alt+O", keyboard);
  EXPECT_EQ(keyboard.actions, (std::vector<std::string>{"Control down", "Alt down (refused)", "'o' clicked",
                                                        "Alt up (refused)", "Control up"}));
}

// Runs one command as the window "main" and returns its reply. If wait() yields nothing, the
// caller gets a default-constructed Answer instead of reading an empty optional.
test::Answer call(std::string name, nlohmann::json args) {
  test::TestApp app;
  test::AnswerBox box;
  shell::CommandCall c{std::move(name), std::move(args), "main", app.handle(), box.reply()};
  EXPECT_TRUE(core::command_router(c));
  return box.wait().value_or(test::Answer{});
}

TEST(ObsCommands, ProcessCheckAnswersTrueWhileAnObsProcessRuns) {
  // Must stay alive across the call, because its destructor kills the process.
  const test::FakeObsProcess obs;
  // The unknown argument "extra" must not turn the answer into an error.
  const auto answer = call("is_obs_process_running", {{"extra", 1}});
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value, nlohmann::json(true));
}

TEST(ObsCommands, HotkeyArgumentErrorsUseTheExactTexts) {
  EXPECT_EQ(call("trigger_obs_startup_hotkey", nlohmann::json::object()).error,
            "invalid args `hotkey` for command `trigger_obs_startup_hotkey`: command trigger_obs_startup_hotkey "
            "missing required key hotkey");
  EXPECT_EQ(call("trigger_obs_startup_hotkey", {{"hotkey", 5}}).error,
            "invalid args `hotkey` for command `trigger_obs_startup_hotkey`: invalid type: integer `5`, expected a "
            "string");
}

TEST(ObsCommands, HotkeyRejectsWithTheSimulatorsTextWhenItCannotBeMade) {
  setenv("DISPLAY", "no-such-display", 1);
  // Opened after DISPLAY is set, so it fails for the same reason as the command. Its error text is
  // the expected one, which keeps the simulator's wording out of this test.
  const auto expected = platform::open_keyboard_simulator();
  ASSERT_FALSE(expected);
  const auto answer = call("trigger_obs_startup_hotkey", {{"hotkey", "Ctrl+Alt+O"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, expected.error());
}

}  // namespace
