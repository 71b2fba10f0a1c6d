/*
 * Describes windows and displays through an abstract class and the plain values it returns, so the
 * window operations need no platform code. A caller names a window by label, confirms it with
 * exists(), then acts on it or reads it; the acting methods return void and cannot report an
 * unknown label. Yes-or-no questions share one method, with an enum to choose the question.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shell {

struct WindowPoint {
  int x = 0;
  int y = 0;
};

struct WindowSize {
  int width = 0;
  int height = 0;
};

// One display, in logical pixels, with its scale factor.
struct MonitorInfo {
  std::string name;
  WindowPoint position;
  WindowSize size;
  // A whole number that turns logical into physical pixels: a width of 1280 at factor 2 is 2560.
  int scale_factor = 1;
};

// What a window's state query asks the platform.
enum class WindowFlag {
  maximized,
  minimized,
  fullscreen,
  always_on_top,
  focused,
  visible,
  decorated,
  resizable,
  closable,
  maximizable,
  minimizable,
  enabled,
};

// The platform's windows, named by label. Positions and sizes are logical
// pixels. UI thread only; callers check exists() first.
class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  virtual bool exists(const std::string& label) = 0;
  virtual std::vector<std::string> labels() = 0;

  virtual void show(const std::string& label) = 0;
  virtual void close(const std::string& label) = 0;
  virtual void minimize(const std::string& label) = 0;
  virtual void maximize(const std::string& label) = 0;
  virtual void unmaximize(const std::string& label) = 0;
  virtual void start_dragging(const std::string& label) = 0;
  virtual void set_resizable(const std::string& label, bool resizable) = 0;
  virtual void set_size(const std::string& label, int width, int height) = 0;
  virtual void set_position(const std::string& label, int x, int y) = 0;

  virtual WindowPoint position(const std::string& label) = 0;
  virtual WindowSize size(const std::string& label) = 0;
  virtual int scale_factor(const std::string& label) = 0;
  virtual bool flag(const std::string& label, WindowFlag flag) = 0;
  virtual std::string title(const std::string& label) = 0;
  virtual bool prefers_dark_theme() = 0;

  // Empty when there is no such display, which the page sees as null.
  virtual std::optional<MonitorInfo> current_monitor(const std::string& label) = 0;
  virtual std::optional<MonitorInfo> primary_monitor(const std::string& label) = 0;
  virtual std::vector<MonitorInfo> monitors(const std::string& label) = 0;
  // The point is logical, so a physical one must be divided by the scale factor first.
  virtual std::optional<MonitorInfo> monitor_at(const std::string& label, int x, int y) = 0;
};

}  // namespace shell
