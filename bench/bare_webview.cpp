// A bare WebKitGTK window, the floor the app is measured against. It prints
// "loaded" once the load finished. Without arguments it shows a blank page;
// with --page it shows the app's built page from the same kind of custom
// scheme, answered from the same embedded table with the same headers, but
// without the shell (no bridge, no services, no native side). It paints the
// way the app does (on the CPU where the machine has no GPU); with
// --webkit-painting it keeps WebKit's own policy instead, for a figure apart.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "shell/config/build_application_context.hpp"
#include "shell/config/builtin_config.hpp"
#include "shell/gtk/compat.hpp"
#include "shell/gtk/page_scheme_response.hpp"

namespace {

void on_page_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& context = *static_cast<const shell::ApplicationContext*>(data);
  shell::gtk::finish_page_request(
      request, shell::serve_page_request(webkit_uri_scheme_request_get_uri(request), shell::builtin::kPageOrigin,
                                         shell::builtin::kPageOrigin, context.assets, context.config.app.security));
}

// Registers the page scheme as the app does; answers the address to load.
std::string serve_built_page(std::optional<shell::ApplicationContext>& context) {
  shell::build_application_context(shell::embedded_page_assets(), context);
  WebKitWebContext* web = webkit_web_context_get_default();
  const std::string scheme(shell::builtin::kPageScheme);
  webkit_web_context_register_uri_scheme(web, scheme.c_str(), on_page_request, &*context, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  return std::string(shell::builtin::kPageOrigin) + "/index.html";
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  std::optional<shell::ApplicationContext> context;
  bool page = false;
  bool webkit_painting = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--page") == 0) {
      page = true;
    } else if (std::strcmp(argv[i], "--webkit-painting") == 0) {
      webkit_painting = true;
    } else {
      std::fprintf(stderr, "usage: %s [--page] [--webkit-painting]\n", argv[0]);
      return 2;
    }
  }
  const std::string uri = page ? serve_built_page(context) : "about:blank";

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1080, 1920);
  GtkWidget* view = webkit_web_view_new();
  if (!webkit_painting) shell::gtk::paint_on_cpu_without_gpu(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
                     if (event == WEBKIT_LOAD_FINISHED) {
                       std::printf("loaded\n");
                       std::fflush(stdout);
                     }
                   }),
                   nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri.c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
