#pragma once

#include <expected>
#include <memory>
#include <string>

namespace platform {

// The keys a simulator sends by name; characters go through click_character.
enum class Key {
  control,
  alt,
  shift,
  left_windows,  // the left Windows (Super) key
  tab,
  space,
  enter,
  escape,
};

// Synthetic keyboard input to the system. One simulator is used by one thread
// at a time; its key events go out one after another without delay.
class KeyboardSimulator {
 public:
  // Releasing the simulator lets go of every key it still holds down.
  virtual ~KeyboardSimulator() = default;

  virtual std::expected<void, std::string> press(Key key) = 0;
  virtual std::expected<void, std::string> release(Key key) = 0;
  // Presses and releases at once.
  virtual std::expected<void, std::string> click(Key key) = 0;
  // Clicks the key that types the character on the current keyboard layout;
  // a character that no key types is sent as Unicode character input.
  virtual std::expected<void, std::string> click_character(char32_t character) = 0;
};

// The system's keyboard simulator with its default settings (Linux: XTest on
// the default X display), or the reason it cannot be made.
std::expected<std::unique_ptr<KeyboardSimulator>, std::string> open_keyboard_simulator();

}  // namespace platform
