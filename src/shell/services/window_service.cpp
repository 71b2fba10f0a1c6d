// The window operations of the page. Positions and sizes the page sends are
// logical pixels; what it reads back is physical (logical x scale factor).
#include <cmath>

#include "shell/services/service_modules.hpp"

namespace shell {
namespace {

// The window an operation acts on: `label`, or else the calling window.
std::expected<std::string, std::string> target_window(const ServiceArgs& args) {
  // Without `label` the operation acts on the window that sent the call. The backend expects its
  // callers to check exists(), so every handler here comes through this function, directly or by
  // way of read_window(), before it uses a label.
  TANDREL_ARG(label, args.optional_name("label"));
  std::string target = label.value_or(args.call().window_label);
  if (!args.host().windows->exists(target)) return std::unexpected("no window labelled `" + target + "`");
  return target;
}

// A window operation that changes the target window; answers null.
template <void (WindowBackend::*Act)(const std::string&)>
CommandResult act(ServiceArgs& args) {
  // Act is fixed at compile time, so act<&WindowBackend::show> is a plain function for the table.
  // The backend method returns nothing, so null means only that the request was passed on.
  TANDREL_ARG(label, target_window(args));
  (args.host().windows->*Act)(label);
  return nullptr;
}

// Reads `ask` of the target window.
template <class Ask>
CommandResult read_window(ServiceArgs& args, Ask ask) {
  TANDREL_ARG(label, target_window(args));
  // `ask` receives a label that exists at this moment. Its result converts to the JSON answer, so
  // it may return a bool, an int, a string or a JSON value.
  return ask(*args.host().windows, label);
}

// Gives the display in physical pixels and null for none. A display at logical x 1280, 1920 x 1080
// in size with factor 2, is reported at x 2560 with 3840 x 2160; the factor is sent along so the
// page can go back to logical pixels.
nlohmann::json monitor_json(const std::optional<MonitorInfo>& monitor) {
  if (!monitor) return nullptr;
  const int scale = monitor->scale_factor;
  return {{"name", monitor->name},
          {"position", {{"x", monitor->position.x * scale}, {"y", monitor->position.y * scale}}},
          {"size", {{"width", monitor->size.width * scale}, {"height", monitor->size.height * scale}}},
          {"scaleFactor", scale}};
}

// Two finite numbers from the keys `a` and `b`.
std::expected<std::pair<double, double>, std::string> finite_pair(const ServiceArgs& args, std::string_view a,
                                                                  std::string_view b) {
  TANDREL_ARG(first, args.f64(a));
  TANDREL_ARG(second, args.f64(b));
  // NaN compares false with everything, so a later `< 1` test would let it pass, and neither NaN
  // nor infinity has a defined conversion to int.
  if (!std::isfinite(first) || !std::isfinite(second)) {
    return std::unexpected("`" + args.call().op + "` needs finite numbers");
  }
  return std::pair(first, second);
}

CommandResult set_size(ServiceArgs& args) {
  TANDREL_ARG(label, target_window(args));
  TANDREL_ARG(size, finite_pair(args, "width", "height"));
  // Tested before the cast, which cuts off the fraction: 0.9 would become a width of 0, while
  // 800.7 is accepted and set as 800.
  if (size.first < 1 || size.second < 1) return std::unexpected("a window size must be at least 1 x 1");
  args.host().windows->set_size(label, static_cast<int>(size.first), static_cast<int>(size.second));
  return nullptr;
}

CommandResult set_position(ServiceArgs& args) {
  TANDREL_ARG(label, target_window(args));
  TANDREL_ARG(position, finite_pair(args, "x", "y"));
  // Negative values are let through, since a display can lie left of or above the origin. The cast
  // cuts toward zero, so -10.6 becomes -10.
  args.host().windows->set_position(label, static_cast<int>(position.first), static_cast<int>(position.second));
  return nullptr;
}

CommandResult set_resizable(ServiceArgs& args) {
  TANDREL_ARG(label, target_window(args));
  TANDREL_ARG(value, args.boolean("value"));
  args.host().windows->set_resizable(label, value);
  return nullptr;
}

// Unlike the set operations, this one takes a physical point and brings it down to logical pixels
// with the target window's factor: (3001, 500) at factor 2 is looked up as (1500, 250), the half
// pixel being cut off after the division.
CommandResult monitor_from_point(ServiceArgs& args) {
  TANDREL_ARG(label, target_window(args));
  TANDREL_ARG(x, args.f64("x"));
  TANDREL_ARG(y, args.f64("y"));
  WindowBackend& windows = *args.host().windows;
  const int scale = windows.scale_factor(label);
  return monitor_json(windows.monitor_at(label, static_cast<int>(x / scale), static_cast<int>(y / scale)));
}

// A window at logical (100, 50) with factor 2 is answered as (200, 100). The table uses this for
// both outer_position and inner_position, so a change here alters both.
CommandResult position(ServiceArgs& args) {
  return read_window(args, [](WindowBackend& w, const std::string& label) {
    const WindowPoint at = w.position(label);
    const int scale = w.scale_factor(label);
    return nlohmann::json{{"x", at.x * scale}, {"y", at.y * scale}};
  });
}

// Serves outer_size and inner_size alike, so the page gets the same figures from either. They are
// physical, while set_size takes logical ones: 800 set at factor 2 reads back as 1600 if the
// platform applied it.
CommandResult size(ServiceArgs& args) {
  return read_window(args, [](WindowBackend& w, const std::string& label) {
    const WindowSize size = w.size(label);
    const int scale = w.scale_factor(label);
    return nlohmann::json{{"width", size.width * scale}, {"height", size.height * scale}};
  });
}

// The window ops that only check their target and are not supported.
CommandResult unsupported_window_op(ServiceArgs& args) {
  // The target is resolved first, so an unknown label is answered with "no window labelled" and
  // only an existing window gets "not supported". unsupported_op would skip that check.
  TANDREL_ARG(label, target_window(args));
  return std::unexpected(args.not_supported());
}

// One instance per flag. F is a template argument, so the lambda captures nothing and the table
// can hold a plain function pointer without any state.
template <WindowFlag F>
CommandResult is(ServiceArgs& args) {
  return read_window(args, [](WindowBackend& w, const std::string& label) { return w.flag(label, F); });
}

// Reads one monitor the window relates to.
template <std::optional<MonitorInfo> (WindowBackend::*Which)(const std::string&)>
CommandResult monitor(ServiceArgs& args) {
  // `Which` selects the backend query, and a display it cannot name is answered as null, not as an
  // error.
  return read_window(args, [](WindowBackend& w, const std::string& label) { return monitor_json((w.*Which)(label)); });
}

CommandResult toggle_maximize(ServiceArgs& args) {
  TANDREL_ARG(label, target_window(args));
  WindowBackend& windows = *args.host().windows;
  // The state is read and acted on within one run on the UI thread, so no other operation of this
  // table can come between the two steps.
  if (windows.flag(label, WindowFlag::maximized))
    windows.unmaximize(label);
  else
    windows.maximize(label);
  return nullptr;
}

// Sends the factor by which position() and size() multiply, so the page can divide their answers
// by it to get logical pixels.
CommandResult scale_factor(ServiceArgs& args) {
  return read_window(args, [](WindowBackend& w, const std::string& label) { return w.scale_factor(label); });
}

CommandResult title(ServiceArgs& args) {
  return read_window(args, [](WindowBackend& w, const std::string& label) { return w.title(label); });
}

// The theme does not depend on the window, yet the target is still checked, so an unknown label
// gives an error here as elsewhere.
CommandResult theme(ServiceArgs& args) {
  return read_window(args, [](WindowBackend& w, const std::string&) {
    return std::string(w.prefers_dark_theme() ? "dark" : "light");
  });
}

// Lists the labels of all windows, whichever one is the target; the target only has to exist.
CommandResult get_all_windows(ServiceArgs& args) {
  return read_window(args, [](WindowBackend& w, const std::string&) { return nlohmann::json(w.labels()); });
}

CommandResult available_monitors(ServiceArgs& args) {
  return read_window(args, [](WindowBackend& w, const std::string& label) {
    nlohmann::json list = nlohmann::json::array();
    // monitor_json() takes an optional, and each display here fills one, so the list holds no
    // nulls. Without displays the answer is an empty array.
    for (const MonitorInfo& each : w.monitors(label)) list.push_back(monitor_json(each));
    return list;
  });
}

// All rows stay on the UI lane because WindowBackend may be used only on the UI thread; on a job
// lane the handlers would call it from a pool thread. An operation that waits would therefore
// block the interface and should answer later through ServiceArgs::defer().
constexpr ServiceEntry kEntries[] = {
    {"window", "show", ServiceLane::ui, Touches::desktop, act<&WindowBackend::show>},
    {"window", "close", ServiceLane::ui, Touches::desktop, act<&WindowBackend::close>},
    {"window", "minimize", ServiceLane::ui, Touches::desktop, act<&WindowBackend::minimize>},
    {"window", "maximize", ServiceLane::ui, Touches::desktop, act<&WindowBackend::maximize>},
    {"window", "unmaximize", ServiceLane::ui, Touches::desktop, act<&WindowBackend::unmaximize>},
    {"window", "start_dragging", ServiceLane::ui, Touches::desktop, act<&WindowBackend::start_dragging>},
    {"window", "set_size", ServiceLane::ui, Touches::desktop, set_size},
    {"window", "set_position", ServiceLane::ui, Touches::desktop, set_position},
    {"window", "set_resizable", ServiceLane::ui, Touches::desktop, set_resizable},
    {"window", "is_maximized", ServiceLane::ui, Touches::desktop, is<WindowFlag::maximized>},
    {"window", "outer_position", ServiceLane::ui, Touches::desktop, position},
    {"window", "outer_size", ServiceLane::ui, Touches::desktop, size},
    {"window", "inner_size", ServiceLane::ui, Touches::desktop, size},
    {"window", "scale_factor", ServiceLane::ui, Touches::desktop, scale_factor},
    {"window", "title", ServiceLane::ui, Touches::desktop, title},
    {"window", "inner_position", ServiceLane::ui, Touches::desktop, position},
    {"window", "internal_toggle_maximize", ServiceLane::ui, Touches::desktop, toggle_maximize},
    {"window", "is_minimized", ServiceLane::ui, Touches::desktop, is<WindowFlag::minimized>},
    {"window", "is_fullscreen", ServiceLane::ui, Touches::desktop, is<WindowFlag::fullscreen>},
    {"window", "is_always_on_top", ServiceLane::ui, Touches::desktop, is<WindowFlag::always_on_top>},
    {"window", "is_focused", ServiceLane::ui, Touches::desktop, is<WindowFlag::focused>},
    {"window", "is_visible", ServiceLane::ui, Touches::desktop, is<WindowFlag::visible>},
    {"window", "is_decorated", ServiceLane::ui, Touches::desktop, is<WindowFlag::decorated>},
    {"window", "is_resizable", ServiceLane::ui, Touches::desktop, is<WindowFlag::resizable>},
    {"window", "is_closable", ServiceLane::ui, Touches::desktop, is<WindowFlag::closable>},
    {"window", "is_maximizable", ServiceLane::ui, Touches::desktop, is<WindowFlag::maximizable>},
    {"window", "is_minimizable", ServiceLane::ui, Touches::desktop, is<WindowFlag::minimizable>},
    {"window", "is_enabled", ServiceLane::ui, Touches::desktop, is<WindowFlag::enabled>},
    {"window", "theme", ServiceLane::ui, Touches::desktop, theme},
    {"window", "get_all_windows", ServiceLane::ui, Touches::desktop, get_all_windows},
    {"window", "current_monitor", ServiceLane::ui, Touches::desktop, monitor<&WindowBackend::current_monitor>},
    {"window", "primary_monitor", ServiceLane::ui, Touches::desktop, monitor<&WindowBackend::primary_monitor>},
    {"window", "available_monitors", ServiceLane::ui, Touches::desktop, available_monitors},
    {"window", "monitor_from_point", ServiceLane::ui, Touches::desktop, monitor_from_point},
    {"window", "activity_name", ServiceLane::ui, Touches::desktop, unsupported_window_op},
    {"window", "cursor_position", ServiceLane::ui, Touches::desktop, unsupported_window_op},
    {"window", "scene_identifier", ServiceLane::ui, Touches::desktop, unsupported_window_op},
};

}  // namespace

// The span refers to a static array and stays valid for the whole run; its order is the order in
// which service_ops() lists the window operations.
std::span<const ServiceEntry> window_service_entries() { return kEntries; }

}  // namespace shell
