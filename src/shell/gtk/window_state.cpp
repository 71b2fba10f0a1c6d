// The window-state service: restores a window's saved frame, position,
// size, maximized and full-screen state when it is created, keeps the state
// current from the window's events, and writes every window's state at exit.
#include <fstream>
#include <sstream>

#include "shell/gtk/backend.hpp"

namespace shell::gtk {
namespace {

// One shared pixel is enough. On a single 1920 wide monitor, a window at x 1900 still counts and
// one at x 2000 does not. Sizes are raised to at least 1, because an empty rectangle intersects
// nothing.
bool on_a_monitor(int x, int y, int width, int height) {
  GdkDisplay* display = gdk_display_get_default();
  const GdkRectangle rect{x, y, std::max(width, 1), std::max(height, 1)};
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkRectangle area;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
    if (gdk_rectangle_intersect(&rect, &area, nullptr)) return true;
  }
  return false;
}

void show_and_focus(WindowEntry& entry) {
  gtk_widget_show(GTK_WIDGET(entry.window));
  gtk_window_present(entry.window);
}

// Sets the normal frame before maximizing, so that leaving the maximized state has a frame to
// return to. A position off every monitor is skipped, which leaves the placement to the window
// manager.
void apply(WindowEntry& entry, const SavedWindowState& saved) {
  gtk_window_set_decorated(entry.window, saved.decorated);
  const int x = saved.maximized ? saved.prev_x : saved.x;
  const int y = saved.maximized ? saved.prev_y : saved.y;
  if (on_a_monitor(x, y, saved.width, saved.height)) gtk_window_move(entry.window, x, y);
  // A state without a size holds 0, and GTK accepts only positive sizes in a resize.
  if (saved.width > 0 && saved.height > 0) {
    if (!gtk_window_get_resizable(entry.window)) {
      gtk_widget_set_size_request(GTK_WIDGET(entry.window), saved.width, saved.height);
    }
    gtk_window_resize(entry.window, saved.width, saved.height);
  }
  if (saved.maximized) gtk_window_maximize(entry.window);
  if (saved.fullscreen) gtk_window_fullscreen(entry.window);
  entry.state = saved;
}

}  // namespace

void track_window_state(WindowEntry& entry) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(entry.window));
  const GdkWindowState flags = gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
  SavedWindowState& s = entry.state;
  s.maximized = flags & GDK_WINDOW_STATE_MAXIMIZED;
  s.fullscreen = flags & GDK_WINDOW_STATE_FULLSCREEN;
  s.visible = gtk_widget_get_visible(GTK_WIDGET(entry.window));
  s.decorated = gtk_window_get_decorated(entry.window);
  // The frame is recorded only in the normal state. A window of 800 by 600 at 100, 50 keeps those
  // numbers while maximized, ready for the next restore.
  if (!s.maximized && !s.fullscreen) {
    gtk_window_get_position(entry.window, &s.x, &s.y);
    gtk_window_get_size(entry.window, &s.width, &s.height);
    s.prev_x = s.x;
    s.prev_y = s.y;
  }
}

// A window with no saved state, or one equal to the defaults, is shown and its first state
// recorded. Otherwise the saved state is applied, and a window saved as hidden stays hidden.
void restore_window_state(Backend& backend, WindowEntry& entry) {
  const auto it = backend.saved_states.find(entry.label);
  if (it == backend.saved_states.end() || it->second == SavedWindowState{}) {
    show_and_focus(entry);
    track_window_state(entry);
    return;
  }
  apply(entry, it->second);
  if (it->second.visible) show_and_focus(entry);
}

WindowStateBackend::File GtkWindowStates::current_file() { return backend_.current_window_state_file(); }

// Applies the saved state again without showing the window; an unknown label or one without saved
// state does nothing.
void GtkWindowStates::restore(const std::string& label) {
  WindowEntry* entry = backend_.find(label);
  const auto it = backend_.saved_states.find(label);
  if (entry && it != backend_.saved_states.end()) apply(*entry, it->second);
}

SavedWindowStates load_window_states(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened, as on a first start, counts as no saved windows.
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return parse_window_states(text.str());
}

}  // namespace shell::gtk
