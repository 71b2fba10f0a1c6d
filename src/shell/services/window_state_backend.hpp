#pragma once

#include <string>

namespace shell {

// The platform side of the window-state service. UI thread only.
class WindowStateBackend {
 public:
  virtual ~WindowStateBackend() = default;

  // Writes every window's state to the window-state file.
  virtual void save_all() = 0;
  // Puts an existing window back to its saved state, if one was saved.
  virtual void restore(const std::string& label) = 0;
};

}  // namespace shell
