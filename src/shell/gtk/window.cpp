/*
 * Turns a window definition into a GTK window holding one WebKit view. The icon comes first, as
 * the one step that can fail; window properties, the view, its settings and colours follow, and
 * loading the page comes last. The window is left hidden, though its view is already marked
 * visible. The result holds plain pointers: GTK owns the window until it is destroyed, and the
 * view goes with it.
 */
#include "shell/gtk/window.hpp"

#include <cstdio>
#include <cstring>

namespace shell::gtk {
namespace {

std::expected<void, std::string> apply_icon(GtkWindow* window, const WindowIcon& icon) {
  if (auto valid = validate_window_icon(icon); !valid) return valid;
  // Each window gets its own copy of the pixels; straight alpha is what
  // GdkPixbuf expects, so corners stay transparent.
  GBytes* bytes = g_bytes_new(icon.pixels.data(), icon.pixels.size());
  // Four bytes a pixel without row padding: a 32 by 32 icon has rows of 128 bytes, 4096 in all.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                                static_cast<int>(icon.height), static_cast<int>(icon.width) * 4);
  g_bytes_unref(bytes);
  if (!pixbuf) return std::unexpected("invalid icon: the window system refused it");
  // The window takes its own reference, so the one held here is dropped next.
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
  return {};
}

// GDK channels run from 0 to 1: 255 becomes 1.0 and 51 becomes 0.2.
GdkRGBA to_gdk(const Rgba& color) { return {color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0}; }

// The window itself paints the colour too, so the frames before the web view
// draws are not the theme's grey.
void paint_window_background(GtkWindow* window, const Rgba& color) {
  char rule[96];
  std::snprintf(rule, sizeof rule, "window { background-color: rgba(%u, %u, %u, %.3f); }", color.r, color.g, color.b,
                color.a / 255.0);
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, rule, -1, nullptr);
  // Added to this window's own style context, the rule leaves other windows alone; application
  // priority puts it above the theme.
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
}

}  // namespace

std::expected<NativeWindow, std::string> build_window(const WindowBuildOptions& options) {
  const WindowDefinition& def = *options.definition;
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  if (options.icon) {
    if (auto ok = apply_icon(window, *options.icon); !ok) {
      // GTK itself holds a reference to a top-level window, so leaving the function would not free
      // it.
      gtk_widget_destroy(GTK_WIDGET(window));
      return std::unexpected(ok.error());
    }
  }
  gtk_window_set_title(window, def.title.c_str());
  gtk_window_set_role(window, def.label.c_str());
  gtk_window_set_decorated(window, def.decorations);
  gtk_window_set_deletable(window, def.closable);
  gtk_window_set_skip_taskbar_hint(window, def.skip_taskbar);
  gtk_window_set_keep_above(window, def.always_on_top);
  gtk_window_set_keep_below(window, def.always_on_bottom);
  gtk_window_set_accept_focus(window, def.focusable);
  gtk_window_set_focus_on_map(window, def.focus);
  // The cast drops fractions: 800.6 becomes 800.
  const int width = static_cast<int>(def.inner_width);
  const int height = static_cast<int>(def.inner_height);
  gtk_window_set_default_size(window, width, height);
  gtk_window_set_resizable(window, def.resizable);
  if (!def.resizable) {
    // A window the user cannot resize keeps exactly the size the page sets.
    gtk_widget_set_size_request(GTK_WIDGET(window), width, height);
  }
  // Both coordinates are needed; one alone is ignored.
  if (def.x && def.y) gtk_window_move(window, static_cast<int>(*def.x), static_cast<int>(*def.y));
  if (def.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (def.visible_on_all_workspaces) gtk_window_stick(window);

  // WebKit accepts the content manager and the automation flag only at construction, so they
  // cannot move down to the setters.
  WebKitWebView* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", options.content,
                                   "is-controlled-by-automation", options.controlled_by_automation, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_enable_developer_extras(settings, def.devtools.value_or(false));
  if (def.user_agent) webkit_settings_set_user_agent(settings, def.user_agent->c_str());
  if (!def.throttle_when_hidden) keep_timers_when_hidden(settings);
  paint_on_cpu_without_gpu(settings);
  if (def.background_color) {
    const GdkRGBA rgba = to_gdk(*def.background_color);
    webkit_web_view_set_background_color(view, &rgba);
    paint_window_background(window, *def.background_color);
  }
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));
  // The window is not mapped yet; GTK remembers both requests and applies them when it is shown.
  if (def.maximized) gtk_window_maximize(window);
  if (def.fullscreen) gtk_window_fullscreen(window);
  // Loading starts after the settings are in place, so the first request already carries the
  // chosen user agent.
  webkit_web_view_load_uri(view, options.url.c_str());
  return NativeWindow{def.label, window, view};
}

}  // namespace shell::gtk
