// The timers of a web view that is never shown, as the chat monitor's is:
// a page chains 60 timeouts of 200 ms and reports the gaps it measured, once
// with WebKit's defaults and once with the monitor's setting. Run under
// bench/with_display.sh; prints one line per case.
#include <cstdio>
#include <cstring>

#include "shell/gtk/compat.hpp"

namespace {

constexpr const char* kPage =
    "<script>let last = Date.now(), gaps = [], n = 0;"
    "function tick() { const t = Date.now(); gaps.push(t - last); last = t;"
    "  if (++n < 60) return setTimeout(tick, 200);"
    "  gaps.sort((a, b) => a - b);"
    "  document.title = 'DONE median ' + gaps[30] + ' ms, max ' + gaps[59] + ' ms'; }"
    "setTimeout(tick, 200);</script>";

void on_title(WebKitWebView* view, GParamSpec*, gpointer) {
  const char* title = webkit_web_view_get_title(view);
  if (title && std::strncmp(title, "DONE ", 5) == 0) {
    std::printf("%s\n", title + 5);
    gtk_main_quit();
  }
}

void measure(bool keep_timers) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1, 1);
  WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  if (keep_timers) shell::gtk::keep_timers_when_hidden(webkit_web_view_get_settings(view));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));  // the window itself stays unshown
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), nullptr);
  webkit_web_view_load_html(view, kPage, "https://example.invalid/");
  std::printf("%-26s 200 ms timeouts came every: ", keep_timers ? "monitor's setting:" : "WebKit's defaults:");
  std::fflush(stdout);
  gtk_main();
  gtk_widget_destroy(window);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  measure(false);
  measure(true);
  return 0;
}
