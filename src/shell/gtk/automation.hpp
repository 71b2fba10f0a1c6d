#pragma once

#include <functional>

#include "shell/config/package_details.hpp"
#include "shell/gtk/compat.hpp"

namespace shell::gtk {

// True only in the automation test build, whose views must be created as
// controlled by automation.
bool automation_enabled();

// In the automation build: lets a WebDriver session attach; the session's
// first view is the main window's, each further one a new window of its own.
// Does nothing in the shipped program.
void enable_automation(WebKitWebContext* context, const PackageDetails& package,
                       std::function<WebKitWebView*()> main_view, std::function<WebKitWebView*()> new_view);

}  // namespace shell::gtk
