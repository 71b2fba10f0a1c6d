#pragma once

#include <expected>
#include <functional>
#include <string>

#include "shell/config/window_definition.hpp"

namespace shell {

// The windows that the program opens and closes at run time, by label.
// UI thread only: reach it through WindowHost::on_ui_thread.
class RuntimeWindows {
 public:
  virtual ~RuntimeWindows() = default;

  virtual bool exists(const std::string& label) = 0;
  // Asks the window to close, as its close button would; nothing if absent.
  virtual void close(const std::string& label) = 0;
  virtual void hide(const std::string& label) = 0;
  // Refused while a window with the label still exists.
  virtual std::expected<void, std::string> build(const WindowDefinition& definition) = 0;
};

// Carries window requests from any thread to the UI thread.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  // Runs `request` on the UI thread soon, in the order of the calls.
  virtual void on_ui_thread(std::function<void(RuntimeWindows&)> request) = 0;
};

}  // namespace shell
