/*
 * Answers two commands: whether OBS is among the running processes, and sending a hotkey given as
 * text, such as "Ctrl+Shift+F". The text is cut at plus signs and its parts are looked up in two
 * name tables; a last part found in neither is typed as a character. The table from obs_commands
 * ties the command names to their handlers.
 */
#include "obs/obs_helpers.hpp"

#include <optional>
#include <utility>
#include <vector>

#include <glib.h>

#include "command/command_args.hpp"

namespace obs {
namespace {

using command::CommandArgs;
using command::CommandResult;

using platform::Key;

// Exact case, no trimming.
constexpr std::pair<std::string_view, Key> HOTKEY_MODIFIER_NAMES[] = {
    {"Ctrl", Key::control},
    {"Alt", Key::alt},
    {"Shift", Key::shift},
    {"Win", Key::left_windows},
};

// Main keys that are not characters; exact case.
constexpr std::pair<std::string_view, Key> HOTKEY_KEY_NAMES[] = {
    {"Tab", Key::tab},
    {"Space", Key::space},
    {"Enter", Key::enter},
    {"Escape", Key::escape},
};

std::optional<Key> lookup(std::span<const std::pair<std::string_view, Key>> table, std::string_view word) {
  for (const auto& [name, key] : table) {
    if (name == word) return key;
  }
  return std::nullopt;
}

std::optional<Key> modifier(std::string_view part) { return lookup(HOTKEY_MODIFIER_NAMES, part); }

// Every part between plus signs, empty ones included.
std::vector<std::string_view> split_parts(std::string_view hotkey) {
  // The views point into the caller's text and must not outlive it. Each part is pushed before the
  // end is tested, so there is at least one, which parts.back() in press_hotkey relies on: ""
  // gives one empty part, "Ctrl+" gives "Ctrl" and an empty one.
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t plus = hotkey.find('+', start);
    parts.push_back(hotkey.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    if (plus == std::string_view::npos) return parts;
    start = plus + 1;
  }
}

// The first character of the part, A to Z lowered; an empty part is a space.
char32_t character_key(std::string_view part) {
  if (part.empty()) return U' ';
  const gunichar c = g_utf8_get_char_validated(part.data(), static_cast<gssize>(part.size()));
  // GLib answers with these two values for invalid bytes and for a character that is cut short.
  if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return U'\uFFFD';
  // "F" is sent as "f", so a capital letter in the text does not ask for Shift; only the modifiers
  // named in the text are held.
  if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
  return c;
}

}  // namespace

bool any_process_running(const platform::ProcessList& processes, std::span<const std::string_view> image_names) {
  for (std::string_view name : image_names) {
    if (processes.contains(name)) return true;
  }
  return false;
}

void press_hotkey(std::string_view hotkey, platform::KeyboardSimulator& keyboard) {
  // Refused keys are dropped on purpose: the page learns whether OBS started
  // only by connecting to it.
  const std::vector<std::string_view> parts = split_parts(hotkey);
  // Modifiers count wherever they stand, while other parts before the last are ignored: "Ctrl+Q+A"
  // holds Ctrl and clicks "a".
  for (std::string_view part : parts) {
    if (const auto key = modifier(part)) (void)keyboard.press(*key);
  }
  const std::string_view main_key = parts.back();
  // "Ctrl+Shift" ends in a modifier, so its keys are pressed and released with no click between.
  if (!modifier(main_key)) {
    if (const auto named = lookup(HOTKEY_KEY_NAMES, main_key)) {
      (void)keyboard.click(*named);
    } else {
      (void)keyboard.click_character(character_key(main_key));
    }
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (const auto key = modifier(*it)) (void)keyboard.release(*key);
  }
}

CommandResult is_obs_process_running(const CommandArgs&) {
  return any_process_running(*platform::system_process_list(), platform::OBS_IMAGE_NAMES);
}

CommandResult trigger_obs_startup_hotkey(const CommandArgs& args) {
  TANDREL_ARG(hotkey, args.text("hotkey"));
  auto keyboard = platform::open_keyboard_simulator();
  // Once the argument is read, this is the one failure the caller gets to see.
  if (!keyboard) return std::unexpected(std::move(keyboard).error());
  press_hotkey(hotkey, **keyboard);
  keyboard->reset();  // lets go of any key still held before answering
  return nullptr;
}

std::span<const command::CommandEntry> obs_commands() {
  // Both arrays are static because the returned span only refers to them.
  static constexpr command::ArgSpec kHotkeyArgs[] = {{"hotkey", command::ArgType::text}};
  static constexpr command::CommandEntry kCommands[] = {
      {"trigger_obs_startup_hotkey", command::CommandKind::sync, command::Touches::desktop, kHotkeyArgs,
       &trigger_obs_startup_hotkey},
      {"is_obs_process_running", command::CommandKind::sync, command::Touches::processes, {}, &is_obs_process_running},
  };
  return kCommands;
}

}  // namespace obs
