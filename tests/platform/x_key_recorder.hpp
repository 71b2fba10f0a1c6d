#pragma once

#include <memory>
#include <string>
#include <vector>

namespace test {

// One key event as the recording window received it.
struct ReceivedKey {
  bool down = false;
  unsigned keycode = 0;
  unsigned long keysym = 0;  // the key's unshifted keysym when the event arrived
  unsigned state = 0;        // the modifiers held (X state mask)
  std::string name;          // the keysym's name, for example "Control_L"
};

// X state mask bits; Alt is Mod1 in the default keyboard map.
constexpr unsigned kShiftMask = 1u << 0;
constexpr unsigned kControlMask = 1u << 2;
constexpr unsigned kAltMask = 1u << 3;

// A small X client with a focused window of its own that records the key
// events it receives. Used from the test's thread only.
class XKeyRecorder {
 public:
  explicit XKeyRecorder(const std::string& display);
  ~XKeyRecorder();

  // The next `count` key events; fewer if they do not come within a generous
  // limit.
  std::vector<ReceivedKey> take(size_t count);

  // The keysym that the server maps to this key now.
  unsigned long keysym_of(unsigned keycode);

 private:
  struct Connection;
  std::unique_ptr<Connection> x_;
};

}  // namespace test
