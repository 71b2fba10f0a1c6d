#include "shell/dispatch.hpp"

#include <glib.h>

namespace shell {

void dispatch(std::function<void()> fn) {
  auto* closure = new std::function<void()>(std::move(fn));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      closure, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

bool on_ui_thread() { return g_main_context_is_owner(g_main_context_default()); }

}  // namespace shell
