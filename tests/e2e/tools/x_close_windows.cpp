// x_close_windows PID: asks every top-level window of the process PID on
// $DISPLAY to close, as a window manager's close button does
// (WM_PROTOCOLS / WM_DELETE_WINDOW). Exit 0 when at least one window was
// asked, 1 when the process has none that take the request, 2 on bad use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Compares the window's process id property with pid. A window without the property reads
// successfully but with type None and no items, so it does not match.
bool owned_by(Display* d, Window w, Atom pid_atom, unsigned long pid) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool read =
      XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success;
  // Xlib hands out format 32 items as longs, even where a long has 64 bits, hence the cast to
  // unsigned long.
  const bool match = read && data && type == XA_CARDINAL && format == 32 && count == 1 &&
                     *reinterpret_cast<unsigned long*>(data) == pid;
  if (data) XFree(data);
  return match;
}

// False as well when the window has no protocol list at all, so such a window is neither asked nor
// counted.
bool takes_delete(Display* d, Window w, Atom delete_atom) {
  Atom* protocols = nullptr;
  int count = 0;
  if (!XGetWMProtocols(d, w, &protocols, &count)) return false;
  bool found = false;
  for (int i = 0; i < count; ++i) found = found || protocols[i] == delete_atom;
  XFree(protocols);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: x_close_windows PID\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long pid = std::strtoul(argv[1], &end, 10);
  // The whole argument has to be a number: "12x" stops at the x, and an empty argument yields 0.
  if (!end || *end != '\0' || pid == 0) {
    std::fprintf(stderr, "x_close_windows: not a process id: %s\n", argv[1]);
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "x_close_windows: cannot open the display\n");
    return 2;
  }
  const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
  const Atom protocols_atom = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom delete_atom = XInternAtom(d, "WM_DELETE_WINDOW", False);

  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  int asked = 0;
  // Looks at direct children of the root window only. If the query fails, nothing is asked and the
  // exit code is 1.
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      const Window w = children[i];
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(d, w, &attributes) || attributes.map_state != IsViewable) continue;
      if (!owned_by(d, w, pid_atom, pid) || !takes_delete(d, w, delete_atom)) continue;
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = w;
      event.xclient.message_type = protocols_atom;
      event.xclient.format = 32;
      // The first item names the protocol and the second carries the time stamp.
      event.xclient.data.l[0] = static_cast<long>(delete_atom);
      event.xclient.data.l[1] = CurrentTime;
      // With an empty event mask the server delivers the event to the client that created the
      // window.
      XSendEvent(d, w, False, NoEventMask, &event);
      ++asked;
    }
    if (children) XFree(children);
  }
  // Sends the queued requests and waits until the server has handled them. The exit code tells
  // that a window was asked, not that it closed.
  XSync(d, False);
  XCloseDisplay(d);
  return asked > 0 ? 0 : 1;
}
