// The window operations of the page. Positions and sizes the page sends are
// logical pixels; what it reads back is physical (logical x scale factor).
#include <cmath>

#include "shell/gtk/backend.hpp"

namespace shell::gtk {
namespace {

int scale_of(WindowEntry& entry) { return gtk_widget_get_scale_factor(GTK_WIDGET(entry.window)); }

bool has_state(WindowEntry& entry, GdkWindowState flag) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(entry.window));
  return gdk && (gdk_window_get_state(gdk) & flag);
}

nlohmann::json monitor_json(GdkMonitor* monitor) {
  if (!monitor) return nullptr;
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return {{"name", model ? model : ""},
          {"position", {{"x", area.x * scale}, {"y", area.y * scale}}},
          {"size", {{"width", area.width * scale}, {"height", area.height * scale}}},
          {"scaleFactor", scale}};
}

// Begins a move with the pointer's primary button, as a mouse-down on the
// page's title bar asks.
void start_dragging(WindowEntry& entry) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(entry.window));
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(entry.window, GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
}

void set_resizable(WindowEntry& entry, bool resizable) {
  int width = 0, height = 0;
  gtk_window_get_size(entry.window, &width, &height);
  gtk_window_set_resizable(entry.window, resizable);
  // A window the user cannot resize keeps exactly its current size.
  gtk_widget_set_size_request(GTK_WIDGET(entry.window), resizable ? -1 : width, resizable ? -1 : height);
}

void set_size(WindowEntry& entry, int width, int height) {
  if (!gtk_window_get_resizable(entry.window)) gtk_widget_set_size_request(GTK_WIDGET(entry.window), width, height);
  gtk_window_resize(entry.window, width, height);
}

CommandResult window_op(Backend& backend, WindowEntry& entry, const ServiceCall& call) {
  const ArgReader args = call.reader();
  const std::string& op = call.op;
  GtkWindow* w = entry.window;
  const int scale = scale_of(entry);
  if (op == "show") {
    gtk_widget_show(GTK_WIDGET(w));
    gtk_window_present(w);
    return nullptr;
  }
  if (op == "close") {
    gtk_window_close(w);
    return nullptr;
  }
  if (op == "minimize") {
    gtk_window_iconify(w);
    return nullptr;
  }
  if (op == "maximize") {
    gtk_window_maximize(w);
    return nullptr;
  }
  if (op == "unmaximize") {
    gtk_window_unmaximize(w);
    return nullptr;
  }
  if (op == "internal_toggle_maximize") {
    if (has_state(entry, GDK_WINDOW_STATE_MAXIMIZED))
      gtk_window_unmaximize(w);
    else
      gtk_window_maximize(w);
    return nullptr;
  }
  if (op == "start_dragging") {
    start_dragging(entry);
    return nullptr;
  }
  if (op == "set_resizable") {
    TANDREL_ARG(value, args.boolean("value"));
    set_resizable(entry, value);
    return nullptr;
  }
  if (op == "set_size" || op == "set_position") {
    TANDREL_ARG(a, args.f64(op == "set_size" ? "width" : "x"));
    TANDREL_ARG(b, args.f64(op == "set_size" ? "height" : "y"));
    if (!std::isfinite(a) || !std::isfinite(b)) return std::unexpected("`" + op + "` needs finite numbers");
    if (op == "set_size") {
      if (a < 1 || b < 1) return std::unexpected("a window size must be at least 1 x 1");
      set_size(entry, static_cast<int>(a), static_cast<int>(b));
    } else {
      gtk_window_move(w, static_cast<int>(a), static_cast<int>(b));
    }
    return nullptr;
  }
  if (op == "outer_position" || op == "inner_position") {
    int x = 0, y = 0;
    gtk_window_get_position(w, &x, &y);
    return nlohmann::json{{"x", x * scale}, {"y", y * scale}};
  }
  if (op == "outer_size" || op == "inner_size") {
    int width = 0, height = 0;
    gtk_window_get_size(w, &width, &height);
    return nlohmann::json{{"width", width * scale}, {"height", height * scale}};
  }
  if (op == "scale_factor") return scale;
  if (op == "is_maximized") return has_state(entry, GDK_WINDOW_STATE_MAXIMIZED);
  if (op == "is_minimized") return has_state(entry, GDK_WINDOW_STATE_ICONIFIED);
  if (op == "is_fullscreen") return has_state(entry, GDK_WINDOW_STATE_FULLSCREEN);
  if (op == "is_always_on_top") return has_state(entry, GDK_WINDOW_STATE_ABOVE);
  if (op == "is_focused") return static_cast<bool>(gtk_window_is_active(w));
  if (op == "is_visible") return static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(w)));
  if (op == "is_decorated") return static_cast<bool>(gtk_window_get_decorated(w));
  if (op == "is_resizable") return static_cast<bool>(gtk_window_get_resizable(w));
  if (op == "is_closable") return entry.definition.closable;
  if (op == "is_maximizable") return entry.definition.maximizable;
  if (op == "is_minimizable") return entry.definition.minimizable;
  if (op == "is_enabled") return static_cast<bool>(gtk_widget_get_sensitive(GTK_WIDGET(w)));
  if (op == "title") return std::string(gtk_window_get_title(w) ? gtk_window_get_title(w) : "");
  if (op == "theme") {
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return std::string(dark ? "dark" : "light");
  }
  if (op == "get_all_windows") {
    nlohmann::json labels = nlohmann::json::array();
    for (const auto& [label, other] : backend.windows) labels.push_back(label);
    return labels;
  }
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(w));
  if (op == "current_monitor") {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
    return monitor_json(gdk ? gdk_display_get_monitor_at_window(display, gdk) : nullptr);
  }
  if (op == "primary_monitor") return monitor_json(gdk_display_get_primary_monitor(display));
  if (op == "available_monitors") {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      list.push_back(monitor_json(gdk_display_get_monitor(display, i)));
    }
    return list;
  }
  if (op == "monitor_from_point") {
    TANDREL_ARG(x, args.f64("x"));
    TANDREL_ARG(y, args.f64("y"));
    return monitor_json(
        gdk_display_get_monitor_at_point(display, static_cast<int>(x / scale), static_cast<int>(y / scale)));
  }
  return std::unexpected(not_supported(call));
}

}  // namespace

void handle_window_call(Backend& backend, ServiceCall& call) {
  const ArgReader args = call.reader();
  auto label = args.optional_text("label");
  if (!label) return call.reply.reject(label.error());
  const std::string target = label->value_or(call.window_label);
  WindowEntry* entry = backend.find(target);
  if (!entry) return call.reply.reject("no window labelled `" + target + "`");
  call.reply.answer(window_op(backend, *entry, call));
}

}  // namespace shell::gtk
