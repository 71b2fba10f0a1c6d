/*
 * Opens a window on the given X display, gives it the keyboard focus and records the key events
 * that reach it. The constructor returns only after the server has handled the focus request, so
 * keys sent afterwards go to this window. take() then collects presses and releases, resolving
 * each key's keysym on arrival.
 */
#include "platform/x_key_recorder.hpp"

#include <poll.h>

#include <chrono>
#include <stdexcept>

#include <X11/Xlib.h>

namespace test {
namespace {

// A guard against events that never come, not a timing claim.
constexpr std::chrono::seconds kWaitLimit{20};

}  // namespace

struct XKeyRecorder::Connection {
  Display* display = nullptr;
  Window window = 0;
};

XKeyRecorder::XKeyRecorder(const std::string& display) : x_(std::make_unique<Connection>()) {
  x_->display = XOpenDisplay(display.c_str());
  if (!x_->display) throw std::runtime_error("cannot open " + display);
  Display* d = x_->display;
  x_->window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 200, 200, 0, 0, 0);
  // Selected before mapping, or the MapNotify awaited below would not be delivered.
  XSelectInput(d, x_->window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
  XMapWindow(d, x_->window);
  for (XEvent event;;) {
    XNextEvent(d, &event);
    if (event.type == MapNotify) break;
  }
  // Setting the focus to a window that is not yet viewable is an X error, hence the wait above.
  XSetInputFocus(d, x_->window, RevertToParent, CurrentTime);
  XSync(d, False);
}

XKeyRecorder::~XKeyRecorder() {
  XDestroyWindow(x_->display, x_->window);
  XCloseDisplay(x_->display);
}

unsigned long XKeyRecorder::keysym_of(unsigned keycode) {
  int per_key = 0;
  KeySym* syms = XGetKeyboardMapping(x_->display, static_cast<KeyCode>(keycode), 1, &per_key);
  // Index 0 is the key's unshifted keysym.
  const KeySym sym = syms && per_key > 0 ? syms[0] : NoSymbol;
  if (syms) XFree(syms);
  return sym;
}

std::vector<ReceivedKey> XKeyRecorder::take(size_t count) {
  std::vector<ReceivedKey> keys;
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (keys.size() < count && std::chrono::steady_clock::now() < deadline) {
    // Polling in steps of 100 ms lets the loop check its deadline even when no event comes;
    // XNextEvent alone would block.
    if (!XPending(x_->display)) {
      pollfd p{ConnectionNumber(x_->display), POLLIN, 0};
      poll(&p, 1, 100);
      continue;
    }
    XEvent event;
    XNextEvent(x_->display, &event);
    if (event.type != KeyPress && event.type != KeyRelease) continue;
    // Looked up at arrival, while a key lent to character input still has its keysym.
    const KeySym sym = keysym_of(event.xkey.keycode);
    const char* name = XKeysymToString(sym);
    keys.push_back({event.type == KeyPress, event.xkey.keycode, sym, event.xkey.state, name ? name : "NoSymbol"});
  }
  return keys;
}

}  // namespace test
