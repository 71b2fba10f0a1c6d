// A bare WebKitGTK window, the floor the app is measured against. It prints
// "loaded" once the load finished. Without arguments it shows a blank page;
// with --page it shows the app's built page from the same kind of custom
// scheme, answered from the same embedded table with the same headers, but
// without the shell (no bridge, no services, no native side). It paints the
// way the app does (on the CPU where the machine has no GPU); with
// --webkit-painting it keeps WebKit's own policy instead, for a figure apart.
// With --floor-page FILE [--floor-query QUERY] it shows that one HTML file
// from the same scheme, with the same headers, at /<file's name>?QUERY, and
// prints "title: <text>" whenever the page's title changes (the idle
// benchmark's OBS floor tells how it goes that way).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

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

// Registers the page scheme as the app does, answered by `answer`.
void register_page_scheme(WebKitURISchemeRequestCallback answer, gpointer data) {
  WebKitWebContext* web = webkit_web_context_get_default();
  const std::string scheme(shell::builtin::kPageScheme);
  webkit_web_context_register_uri_scheme(web, scheme.c_str(), answer, data, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

// Serves the built page; answers the address to load.
std::string serve_built_page(std::optional<shell::ApplicationContext>& context) {
  shell::build_application_context(shell::embedded_page_assets(), context);
  register_page_scheme(on_page_request, &*context);
  return std::string(shell::builtin::kPageOrigin) + "/index.html";
}

// A page of the bench's own, served in place of the built page.
struct FloorPage {
  std::string name;  // "/obs_floor.html"
  std::vector<std::uint8_t> body;
  shell::ApplicationContext* context = nullptr;  // answers the other requests
};

// A page file is a few kilobytes; anything larger is not one.
constexpr gsize kFloorPageMaxBytes = 1 << 20;

bool read_floor_page(const char* path, FloorPage& page) {
  gchar* text = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  if (!g_file_test(path, G_FILE_TEST_IS_REGULAR) || !g_file_get_contents(path, &text, &size, &error)) {
    std::fprintf(stderr, "bare-webview: cannot read %s: %s\n", path, error ? error->message : "not a regular file");
    if (error) g_error_free(error);
    return false;
  }
  const bool fits = size <= kFloorPageMaxBytes;
  if (fits) page.body.assign(text, text + size);
  g_free(text);
  if (!fits) std::fprintf(stderr, "bare-webview: %s is larger than %zu bytes\n", path, size_t{kFloorPageMaxBytes});
  gchar* base = g_path_get_basename(path);
  page.name = std::string("/") + base;
  g_free(base);
  return fits;
}

void on_floor_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& page = *static_cast<const FloorPage*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (path == nullptr || page.name != path) {
    on_page_request(request, page.context);
    return;
  }
  shell::PageResponse response;
  const auto& security = page.context->config.app.security;
  if (security.headers) {
    for (const auto& [name, value] : *security.headers) response.headers.emplace_back(name, value);
  }
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(shell::builtin::kPageOrigin));
  response.body = page.body;
  response.content_type = shell::page_content_type(page.name, response.body);
  shell::gtk::finish_page_request(request, response);
}

// Serves the floor page; answers its address.
std::string serve_floor_page(std::optional<shell::ApplicationContext>& context, FloorPage& page,
                             const std::string& query) {
  shell::build_application_context(shell::embedded_page_assets(), context);
  page.context = &*context;
  register_page_scheme(on_floor_request, &page);
  return std::string(shell::builtin::kPageOrigin) + page.name + (query.empty() ? "" : "?" + query);
}

void print_title(WebKitWebView* view, GParamSpec*, gpointer) {
  const gchar* title = webkit_web_view_get_title(view);
  std::printf("title: %s\n", title ? title : "");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  std::optional<shell::ApplicationContext> context;
  bool page = false;
  bool webkit_painting = false;
  const char* floor_file = nullptr;
  std::string floor_query;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--page") == 0) {
      page = true;
    } else if (std::strcmp(argv[i], "--webkit-painting") == 0) {
      webkit_painting = true;
    } else if (std::strcmp(argv[i], "--floor-page") == 0 && i + 1 < argc) {
      floor_file = argv[++i];
    } else if (std::strcmp(argv[i], "--floor-query") == 0 && i + 1 < argc) {
      floor_query = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--page | --floor-page FILE [--floor-query QUERY]] [--webkit-painting]\n",
                   argv[0]);
      return 2;
    }
  }
  FloorPage floor;
  if (floor_file != nullptr && !read_floor_page(floor_file, floor)) return 1;
  const std::string uri = floor_file != nullptr ? serve_floor_page(context, floor, floor_query)
                          : page                ? serve_built_page(context)
                                                : "about:blank";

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
  if (floor_file != nullptr) g_signal_connect(view, "notify::title", G_CALLBACK(print_title), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri.c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
