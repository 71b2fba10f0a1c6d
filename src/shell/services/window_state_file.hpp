#pragma once

#include <string>
#include <string_view>

#include <nlohmann/ordered_map.hpp>

namespace shell {

// What the window-state service keeps of one window, in logical pixels.
struct SavedWindowState {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  int prev_x = 0;  // position before maximizing
  int prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;

  bool operator==(const SavedWindowState&) const = default;
};

inline constexpr std::string_view kWindowStateFile = ".window-state.json";

// The saved state of each window label, the labels in the order they were
// first saved (or stood in the file).
using SavedWindowStates = nlohmann::ordered_map<std::string, SavedWindowState>;

// Reads the file's text; anything that is not a map of window labels to
// states gives an empty map (the file is rewritten at exit).
SavedWindowStates parse_window_states(std::string_view text);
std::string serialize_window_states(const SavedWindowStates& states);

}  // namespace shell
