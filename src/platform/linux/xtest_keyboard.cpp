/*
 * Sends synthetic key events to an X display through XTest. Named keys go from a fixed keysym
 * table to the keycode the display has for them; characters are first looked for among the
 * unshifted keys and otherwise written onto a spare keycode. open_xtest_keyboard checks the
 * display and the extension, then hands the connection to XTestKeyboard, which closes it. Held
 * keys and the lent spare key are remembered so that the destructor can undo both.
 */
#include "platform/linux/xtest_keyboard.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace platform {
namespace {

KeySym key_sym(Key key) {
  switch (key) {
    case Key::control:
      return XK_Control_L;
    case Key::alt:
      return XK_Alt_L;
    case Key::shift:
      return XK_Shift_L;
    case Key::left_windows:
      return XK_Super_L;
    case Key::tab:
      return XK_Tab;
    case Key::space:
      return XK_space;
    case Key::enter:
      return XK_Return;
    case Key::escape:
      return XK_Escape;
  }
  return NoSymbol;
}

// Latin-1 characters have keysyms equal to their code point; every other
// character has the Unicode keysym 0x01000000 + code point.
KeySym character_sym(char32_t c) {
  // U+00E9 stays 0xE9, while U+20AC becomes 0x010020AC.
  if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff)) return c;
  return 0x01000000 | c;
}

std::string describe_character(char32_t c) {
  // "U+", at most eight hex digits and the final zero take 11 bytes.
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// One display connection of its own, used only by the thread that holds the
// simulator (for the commands, the UI thread).
class XTestKeyboard final : public KeyboardSimulator {
 public:
  explicit XTestKeyboard(Display* display) : display_(display) {}
  // A copy would release the same keys and close the same connection a second time.
  XTestKeyboard(const XTestKeyboard&) = delete;
  XTestKeyboard& operator=(const XTestKeyboard&) = delete;

  ~XTestKeyboard() override {
    // Keys still held go up in reverse press order, while the connection is still open.
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) XTestFakeKeyEvent(display_, *it, False, CurrentTime);
    // The keyboard map belongs to the X server and is shared by its clients, so without this the
    // lent key would keep its keysym after the connection has closed.
    if (spare_) {
      KeySym none = NoSymbol;
      XChangeKeyboardMapping(display_, spare_, 1, &none, 1);
    }
    XSync(display_, False);
    XCloseDisplay(display_);
  }

  std::expected<void, std::string> press(Key key) override {
    const auto code = named_key(key);
    if (!code) return std::unexpected(code.error());
    send(*code, true);
    // Pressing a key twice makes two entries, and each release takes one away.
    held_.push_back(*code);
    return {};
  }

  std::expected<void, std::string> release(Key key) override {
    const auto code = named_key(key);
    if (!code) return std::unexpected(code.error());
    send(*code, false);
    // Searches from the newest press. The base() of a reverse iterator lies one past its element,
    // so the iterator is advanced once to erase the right one. A key that is not in the list still
    // gets its release event.
    if (auto it = std::find(held_.rbegin(), held_.rend(), *code); it != held_.rend()) held_.erase(std::next(it).base());
    return {};
  }

  std::expected<void, std::string> click(Key key) override {
    const auto code = named_key(key);
    if (!code) return std::unexpected(code.error());
    tap(*code);
    return {};
  }

  std::expected<void, std::string> click_character(char32_t character) override {
    const KeySym sym = character_sym(character);
    // An existing key is preferred because it leaves the keyboard map alone. A character that the
    // layout types only with Shift is not found here and goes on to the spare key.
    if (const KeyCode code = unshifted_key(sym)) {
      tap(code);
      return {};
    }
    const auto spare = map_spare_key(sym);
    if (!spare) return std::unexpected(spare.error() + " to type " + describe_character(character));
    tap(*spare);
    return {};
  }

 private:
  std::expected<KeyCode, std::string> named_key(Key key) const {
    const KeySym sym = key_sym(key);
    // Keycode 0 means that no key carries the keysym.
    if (const KeyCode code = XKeysymToKeycode(display_, sym)) return code;
    const char* name = XKeysymToString(sym);
    return std::unexpected(std::string("No key of the X keyboard sends ") + (name ? name : "this key"));
  }

  // The key that types the keysym without modifiers in the current layout
  // group, or 0.
  KeyCode unshifted_key(KeySym sym) const {
    XkbStateRec state{};
    // Looks in the layout group that is active now; if the state cannot be read, the first group
    // stands in.
    const int group = XkbGetState(display_, XkbUseCoreKbd, &state) == Success ? state.group : 0;
    int min = 0, max = 0;
    XDisplayKeycodes(display_, &min, &max);
    for (int code = min; code <= max; ++code) {
      KeySym found = NoSymbol;
      unsigned int consumed = 0;
      // The modifier mask 0 asks what the key types with nothing held: on a US layout this finds
      // "a" but not "A".
      if (XkbLookupKeySym(display_, static_cast<KeyCode>(code), XkbBuildCoreState(0, group), &consumed, &found) &&
          found == sym) {
        return static_cast<KeyCode>(code);
      }
    }
    return 0;
  }

  // Unicode character input: a key without any keysym is given this one until
  // the simulator is released, so that the receiving client can still read it.
  std::expected<KeyCode, std::string> map_spare_key(KeySym sym) {
    // The search runs until a spare key is found; after that the same key is reused, and each new
    // character overwrites the keysym before it.
    if (!spare_) {
      int min = 0, max = 0;
      XDisplayKeycodes(display_, &min, &max);
      int per_key = 0;
      KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(min), max - min + 1, &per_key);
      if (!map) return std::unexpected(std::string("The X keyboard map cannot be read"));
      for (int code = max; code >= min && !spare_; --code) {
        // The map is one flat array with per_key keysyms for each keycode from min on: with min 8
        // and per_key 7, keycode 10 starts at index 14.
        const KeySym* syms = map + (code - min) * per_key;
        if (std::all_of(syms, syms + per_key, [](KeySym s) { return s == NoSymbol; })) {
          spare_ = static_cast<KeyCode>(code);
        }
      }
      XFree(map);
      if (!spare_) return std::unexpected(std::string("The X keyboard has no spare key"));
    }
    // The server handles the requests of one connection in order, so the new keysym is in place
    // before the tap that follows.
    XChangeKeyboardMapping(display_, spare_, 1, &sym, 1);
    return spare_;
  }

  void send(KeyCode code, bool down) {
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    // Xlib buffers requests; the flush sends the event now instead of leaving it in the buffer.
    XFlush(display_);
  }

  // The key is up again afterwards, so held_ is not touched.
  void tap(KeyCode code) {
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
  }

  Display* const display_;
  std::vector<KeyCode> held_;  // pressed and not released yet, in press order
  KeyCode spare_ = 0;          // the key lent to Unicode input, 0 until needed
};

}  // namespace

std::expected<std::unique_ptr<KeyboardSimulator>, std::string> open_xtest_keyboard(const char* display_name) {
  // Turns nullptr into the default display's name, so that the error texts can say which display
  // was tried.
  const std::string name = XDisplayName(display_name);
  Display* display = XOpenDisplay(display_name);
  if (!display) return std::unexpected("Cannot open the X display \"" + name + "\"");
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    // No simulator owns the connection yet, so it has to be closed here.
    XCloseDisplay(display);
    return std::unexpected("The X display \"" + name + "\" has no XTest extension");
  }
  return std::make_unique<XTestKeyboard>(display);
}

}  // namespace platform
