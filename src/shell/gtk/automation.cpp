/*
 * Opens the web context to WebKit automation when TANDREL_AUTOMATION is defined; without it the
 * same two functions are a plain false and an empty body, so callers need no conditional code. One
 * heap object carries the application's name, its version and both view factories through two
 * nested signals. A started session is first told what application it drives, then its requests
 * for a web view are answered from the factories. The handlers capture nothing and get that object
 * as signal data.
 */
#include "shell/gtk/automation.hpp"

namespace shell::gtk {

#ifdef TANDREL_AUTOMATION

bool automation_enabled() { return true; }

void enable_automation(WebKitWebContext* context, const PackageDetails& package,
                       std::function<WebKitWebView*()> main_view, std::function<WebKitWebView*()> new_view) {
  struct Data {
    std::string name;
    SemVer version;
    std::function<WebKitWebView*()> main_view;
    std::function<WebKitWebView*()> new_view;
    // Kept beside the factories rather than per session and never set back, so the main view is
    // handed out for one request only.
    bool main_claimed = false;
  };
  auto* data = new Data{package.product_name, package.version, std::move(main_view), std::move(new_view)};
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer user) {
                     auto* d = static_cast<Data*>(user);
                     WebKitApplicationInfo* info = webkit_application_info_new();
                     webkit_application_info_set_name(info, d->name.c_str());
                     webkit_application_info_set_version(info, static_cast<guint64>(d->version.major),
                                                         static_cast<guint64>(d->version.minor),
                                                         static_cast<guint64>(d->version.patch));
                     webkit_automation_session_set_application_info(session, info);
                     // The session holds its own reference to the info, so the one made here is
                     // dropped.
                     webkit_application_info_unref(info);
                     g_signal_connect(session, "create-web-view",
                                      G_CALLBACK(+[](WebKitAutomationSession*, gpointer u) -> WebKitWebView* {
                                        auto* d = static_cast<Data*>(u);
                                        if (d->main_claimed) return d->new_view();
                                        // Set before the factory runs: the first request uses up
                                        // the main view even if the factory returns null, and the
                                        // second goes to new_view.
                                        d->main_claimed = true;
                                        return d->main_view();
                                      }),
                                      d);
                   }),
                   data);
}

#else

bool automation_enabled() { return false; }

void enable_automation(WebKitWebContext*, const PackageDetails&, std::function<WebKitWebView*()>,
                       std::function<WebKitWebView*()>) {}

#endif

}  // namespace shell::gtk
