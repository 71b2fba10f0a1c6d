#pragma once

#include <filesystem>
#include <string>

namespace shell {

// The platform side of the window-state service. UI thread only.
class WindowStateBackend {
 public:
  virtual ~WindowStateBackend() = default;

  // The window-state file as it would be written now: every kept window's
  // current state. Writing it is left to the caller, off the UI thread.
  struct File {
    std::filesystem::path path;
    std::string text;
  };
  virtual File current_file() = 0;
  // Puts an existing window back to its saved state, if one was saved.
  virtual void restore(const std::string& label) = 0;
};

}  // namespace shell
