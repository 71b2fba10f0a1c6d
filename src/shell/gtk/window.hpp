#pragma once

#include <optional>
#include <string>

#include "shell/config/window_definition.hpp"
#include "shell/config/window_icon.hpp"
#include "shell/gtk/compat.hpp"

namespace shell::gtk {

// One top-level GTK window and its web view, built from a definition.
struct NativeWindow {
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

struct WindowBuildOptions {
  const WindowDefinition* definition = nullptr;
  std::optional<WindowIcon> icon;
  std::string url;                     // what the view opens
  WebKitUserContentManager* content = nullptr;
  bool controlled_by_automation = false;
};

// Builds the window hidden; the caller connects signals and shows it.
std::expected<NativeWindow, std::string> build_window(const WindowBuildOptions& options);

}  // namespace shell::gtk
