// The windows of the window service, through GTK. Sizes and positions are
// logical pixels.
#include "shell/gtk/backend.hpp"

namespace shell::gtk {
namespace {

// A window that was not realized yet has no GdkWindow, so each state asked for here reads as
// false.
bool has_state(WindowEntry& entry, GdkWindowState flag) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(entry.window));
  return gdk && (gdk_window_get_state(gdk) & flag);
}

// Geometry is in logical pixels with the scale beside it: a width of 1920 at scale 2 covers 3840
// device pixels. A null monitor gives nullopt, which lets the callers below pass on GDK's answer
// unchecked.
std::optional<MonitorInfo> monitor_info(GdkMonitor* monitor) {
  if (!monitor) return std::nullopt;
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  const char* model = gdk_monitor_get_model(monitor);
  return MonitorInfo{
      model ? model : "", {area.x, area.y}, {area.width, area.height}, gdk_monitor_get_scale_factor(monitor)};
}

GdkDisplay* display_of(WindowEntry& entry) { return gtk_widget_get_display(GTK_WIDGET(entry.window)); }

}  // namespace

WindowEntry& GtkWindows::entry(const std::string& label) { return *backend_.find(label); }

bool GtkWindows::exists(const std::string& label) { return backend_.find(label) != nullptr; }

// The labels are copied, so a caller can close windows while walking the list although that
// changes the map.
std::vector<std::string> GtkWindows::labels() {
  std::vector<std::string> all;
  for (const auto& [label, window] : backend_.windows) all.push_back(label);
  return all;
}

void GtkWindows::show(const std::string& label) {
  gtk_widget_show(GTK_WIDGET(entry(label).window));
  // Showing alone would not raise a window that is already visible; presenting also brings it
  // forward and asks for focus.
  gtk_window_present(entry(label).window);
}

// GTK delivers the close from the main loop, so the window still exists when this returns. It then
// passes through on_delete and on_destroy.
void GtkWindows::close(const std::string& label) { gtk_window_close(entry(label).window); }
void GtkWindows::minimize(const std::string& label) { gtk_window_iconify(entry(label).window); }
// This and its neighbours send a request to the window manager. The matching flag() can keep its
// old answer until the state change arrives.
void GtkWindows::maximize(const std::string& label) { gtk_window_maximize(entry(label).window); }
void GtkWindows::unmaximize(const std::string& label) { gtk_window_unmaximize(entry(label).window); }

// Begins a move with the pointer's primary button, as a mouse-down on the
// page's title bar asks.
void GtkWindows::start_dragging(const std::string& label) {
  WindowEntry& window = entry(label);
  // The request comes from the page and brings no GDK event, so the pointer is asked for its
  // present position. The move needs root coordinates, which this call gives.
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display_of(window)));
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(window.window, GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
}

void GtkWindows::set_resizable(const std::string& label, bool resizable) {
  GtkWindow* window = entry(label).window;
  // The size is read before the switch, since changing the resizable flag can itself change it.
  // Fixing an 800 by 600 window requests 800 by 600; releasing it passes -1 for both, which
  // removes the request so the window can shrink again.
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  gtk_window_set_resizable(window, resizable);
  // A window the user cannot resize keeps exactly its current size.
  gtk_widget_set_size_request(GTK_WIDGET(window), resizable ? -1 : width, resizable ? -1 : height);
}

void GtkWindows::set_size(const std::string& label, int width, int height) {
  GtkWindow* window = entry(label).window;
  // A fixed window takes its size from the size request, so the resize below would have no effect
  // on it alone.
  if (!gtk_window_get_resizable(window)) gtk_widget_set_size_request(GTK_WIDGET(window), width, height);
  gtk_window_resize(window, width, height);
}

void GtkWindows::set_position(const std::string& label, int x, int y) { gtk_window_move(entry(label).window, x, y); }

WindowPoint GtkWindows::position(const std::string& label) {
  WindowPoint at;
  gtk_window_get_position(entry(label).window, &at.x, &at.y);
  return at;
}

WindowSize GtkWindows::size(const std::string& label) {
  WindowSize size;
  gtk_window_get_size(entry(label).window, &size.width, &size.height);
  return size;
}

// GTK 3 scales in whole numbers, hence the int.
int GtkWindows::scale_factor(const std::string& label) {
  return gtk_widget_get_scale_factor(GTK_WIDGET(entry(label).window));
}

// Answers come from three places: the GDK state bits, live GTK properties, and for closable,
// maximizable and minimizable the definition stored at creation. The last three do not follow
// later changes made through GTK.
bool GtkWindows::flag(const std::string& label, WindowFlag flag) {
  WindowEntry& window = entry(label);
  GtkWindow* w = window.window;
  switch (flag) {
    case WindowFlag::maximized:
      return has_state(window, GDK_WINDOW_STATE_MAXIMIZED);
    case WindowFlag::minimized:
      return has_state(window, GDK_WINDOW_STATE_ICONIFIED);
    case WindowFlag::fullscreen:
      return has_state(window, GDK_WINDOW_STATE_FULLSCREEN);
    case WindowFlag::always_on_top:
      return has_state(window, GDK_WINDOW_STATE_ABOVE);
    case WindowFlag::focused:
      return gtk_window_is_active(w);
    case WindowFlag::visible:
      return gtk_widget_get_visible(GTK_WIDGET(w));
    case WindowFlag::decorated:
      return gtk_window_get_decorated(w);
    case WindowFlag::resizable:
      return gtk_window_get_resizable(w);
    case WindowFlag::closable:
      return window.definition.closable;
    case WindowFlag::maximizable:
      return window.definition.maximizable;
    case WindowFlag::minimizable:
      return window.definition.minimizable;
    case WindowFlag::enabled:
      return gtk_widget_get_sensitive(GTK_WIDGET(w));
  }
  // Reached only by a value outside the enumerators. Without a default label, compilers that warn
  // about switches can point out a new one left unhandled.
  return false;
}

std::string GtkWindows::title(const std::string& label) {
  const char* title = gtk_window_get_title(entry(label).window);
  // GTK returns null when no title was set, and a std::string cannot be built from that.
  return title ? title : "";
}

bool GtkWindows::prefers_dark_theme() {
  // g_object_get writes a whole gboolean, which is an int; a C++ bool would be too small to
  // receive it.
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark;
}

std::optional<MonitorInfo> GtkWindows::current_monitor(const std::string& label) {
  WindowEntry& window = entry(label);
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window.window));
  // Before the window is realized it is on no monitor, and the result is nullopt.
  return monitor_info(gdk ? gdk_display_get_monitor_at_window(display_of(window), gdk) : nullptr);
}

std::optional<MonitorInfo> GtkWindows::primary_monitor(const std::string& label) {
  // GDK returns null when no monitor is set as primary, so nullopt is a normal answer here.
  return monitor_info(gdk_display_get_primary_monitor(display_of(entry(label))));
}

std::vector<MonitorInfo> GtkWindows::monitors(const std::string& label) {
  GdkDisplay* display = display_of(entry(label));
  std::vector<MonitorInfo> all;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    if (auto info = monitor_info(gdk_display_get_monitor(display, i))) all.push_back(std::move(*info));
  }
  return all;
}

std::optional<MonitorInfo> GtkWindows::monitor_at(const std::string& label, int x, int y) {
  // For a point outside all monitors GDK picks a nearby one, so a result does not prove that the
  // point lies on it.
  return monitor_info(gdk_display_get_monitor_at_point(display_of(entry(label)), x, y));
}

}  // namespace shell::gtk
