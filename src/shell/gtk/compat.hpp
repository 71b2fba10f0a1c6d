#pragma once

// GTK / WebKitGTK version quirks live here, not in the backend.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/render_node.hpp"

#if !WEBKIT_CHECK_VERSION(2, 40, 0)
#error "WebKitGTK 2.40 or newer is needed (script message replies, evaluate_javascript)"
#endif

namespace shell::gtk {

// Runs a script in a named script world of the view's main frame, ignoring
// the result.
inline void run_script_in_world(WebKitWebView* view, const std::string& script, const char* world) {
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), world, nullptr, nullptr,
                                      nullptr, nullptr);
}

// Calls a function body in a named script world of the view's main frame
// with string arguments, ignoring the result. The body stays the same from
// call to call, so the web process compiles it once; `args` hold valid UTF-8.
inline void call_in_world(WebKitWebView* view, const char* body,
                          std::initializer_list<std::pair<const char*, const std::string*>> args, const char* world) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  for (const auto& [name, value] : args)
    g_variant_builder_add(&builder, "{sv}", name, g_variant_new_string(value->c_str()));
  // The call does not take the floating reference of the arguments: held
  // here and let go after it, or every call leaves its arguments behind.
  GVariant* arguments = g_variant_ref_sink(g_variant_builder_end(&builder));
  webkit_web_view_call_async_javascript_function(view, body, -1, arguments, world, nullptr, nullptr, nullptr, nullptr);
  g_variant_unref(arguments);
}

// WebKit slows and then stops the timers of a page that is not on screen;
// a window that works unseen keeps them at the rate its page asks for. The
// feature switches exist from 2.42 on.
inline void keep_timers_when_hidden([[maybe_unused]] WebKitSettings* settings) {
#if WEBKIT_CHECK_VERSION(2, 42, 0)
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    const std::string_view id = webkit_feature_get_identifier(feature);
    if (id == "HiddenPageDOMTimerThrottling" || id == "HiddenPageDOMTimerThrottlingAutoIncreases" ||
        id == "PageVisibilityBasedProcessSuppression") {
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
  }
  webkit_feature_list_unref(features);
#endif
}

// Mesa's software GL (no GPU: virtual machines, Xvfb) recompiles its shaders on
// nearly every composited frame, so a small change on the page cost about half
// a CPU-second over all cores; there the page is painted on the CPU instead,
// only where it changed. With a GPU, WebKit composites through GL as usual.
inline void paint_on_cpu_without_gpu(WebKitSettings* settings) {
  static const bool gpu = has_render_node();
  if (!gpu) webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace shell::gtk
