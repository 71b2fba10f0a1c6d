#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace shell {

struct LogicalSize {
  double width = 0;
  double height = 0;
};

enum class WindowTheme { light, dark };

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// One configured window. The member initialisers are the shell's defaults;
// a configuration changes only the fields it names.
struct WindowDefinition {
  std::string label = "main";
  bool create_at_start = true;
  std::string page = "index.html";  // a path into the embedded page files, or an absolute URL
  std::optional<std::string> user_agent;
  bool file_drop_enabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double inner_width = 800;
  double inner_height = 600;
  std::optional<LogicalSize> min_inner_size;
  std::optional<LogicalSize> max_inner_size;
  std::optional<bool> keep_on_monitor;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title = "Tandrel shell window";
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<WindowTheme> theme;
  bool shadow = true;
  bool incognito = false;
  bool zoom_hotkeys_enabled = false;
  std::optional<bool> devtools;
  std::optional<Rgba> background_color;
  // Run in the main frame at the start of every document, after the page API.
  std::optional<std::string> initialization_script;
  // A window that is never shown keeps its timers at full rate when false.
  bool throttle_when_hidden = true;
  // Position, size and visibility saved at exit and restored at creation.
  bool keep_window_state = true;
};

}  // namespace shell
