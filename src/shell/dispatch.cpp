/*
 * Hands a heap copy of each closure to a GLib source that runs it once and then frees it.
 */
#include "shell/dispatch.hpp"

#include <glib.h>

namespace shell {

namespace {

gboolean run_once(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  // Ends the source, upon which GLib calls free_closure.
  return G_SOURCE_REMOVE;
}

void free_closure(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void dispatch(std::function<void()> fn) {
  // Default priority, ahead of ordinary idle work.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_once, new std::function<void()>(std::move(fn)), free_closure);
}

void dispatch_after(std::chrono::milliseconds delay, std::function<void()> fn) {
  g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), run_once,
                     new std::function<void()>(std::move(fn)), free_closure);
}

bool on_ui_thread() { return g_main_context_is_owner(g_main_context_default()); }

}  // namespace shell
