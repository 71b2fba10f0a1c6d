#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <map>
#include <string>

#include "shell/app_handle.hpp"
#include "shell/command_call.hpp"
#include "shell/config/application_context.hpp"

namespace shell {

enum class WindowEventKind { created, moved, resized, focused, close_requested, destroyed };

struct WindowEvent {
  std::string label;
  WindowEventKind kind;
};

// Runs on the UI thread for every event of every window.
using WindowEventHook = std::function<void(const AppHandle&, const WindowEvent&)>;
// Runs once on the UI thread when the loop starts, after the configured
// windows exist and before any page call is served.
using SetupHook = std::function<std::expected<void, std::string>(const AppHandle&)>;

// The application builder: hooks, the command router, then run().
class App {
 public:
  App& on_window_event(WindowEventHook hook) {
    window_event_hook_ = std::move(hook);
    return *this;
  }
  App& setup(SetupHook hook) {
    setup_hook_ = std::move(hook);
    return *this;
  }
  App& command_router(CommandRouter router) {
    router_ = std::move(router);
    return *this;
  }
  // Events named `event` reach the pages at most once per `period`, each
  // time all that came since the last, apart from the other events; less
  // often while every listener of them asked for them so.
  App& pace_event(std::string event, std::chrono::milliseconds period) {
    event_periods_[std::move(event)] = period;
    return *this;
  }

  // Creates the configured windows and runs the UI loop on this thread until
  // the last window has gone. Start-up failures are fatal (exit code 101).
  int run(ApplicationContext context);

  const WindowEventHook& window_event_hook() const { return window_event_hook_; }
  const SetupHook& setup_hook() const { return setup_hook_; }
  const CommandRouter& router() const { return router_; }
  const std::map<std::string, std::chrono::milliseconds>& event_periods() const { return event_periods_; }

 private:
  WindowEventHook window_event_hook_;
  SetupHook setup_hook_;
  CommandRouter router_;
  std::map<std::string, std::chrono::milliseconds> event_periods_;
};

}  // namespace shell
