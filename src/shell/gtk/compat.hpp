#pragma once

// GTK / WebKitGTK version quirks live here, not in the backend.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#if !WEBKIT_CHECK_VERSION(2, 40, 0)
#error "WebKitGTK 2.40 or newer is needed (script message replies, evaluate_javascript)"
#endif

namespace shell::gtk {

// Runs a script in a named script world of the view's main frame, ignoring
// the result.
inline void run_script_in_world(WebKitWebView* view, const std::string& script, const char* world) {
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), world, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace shell::gtk
