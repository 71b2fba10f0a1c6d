#include "shell/gtk/runtime_windows.hpp"

#include "shell/dispatch.hpp"
#include "shell/gtk/backend.hpp"

namespace shell::gtk {

void GtkRuntimeWindows::on_ui_thread(std::function<void(RuntimeWindows&)> request) {
  dispatch([this, request = std::move(request)] { request(*this); });
}

bool GtkRuntimeWindows::exists(const std::string& label) { return backend_.find(label) != nullptr; }

void GtkRuntimeWindows::close(const std::string& label) {
  WindowEntry* entry = backend_.find(label);
  if (!entry) return;
  // GTK only delivers a close to a window that was ever shown; one that
  // never was goes at once.
  if (gtk_widget_get_realized(GTK_WIDGET(entry->window)))
    gtk_window_close(entry->window);
  else
    gtk_widget_destroy(GTK_WIDGET(entry->window));
}

void GtkRuntimeWindows::hide(const std::string& label) {
  if (WindowEntry* entry = backend_.find(label)) gtk_widget_hide(GTK_WIDGET(entry->window));
}

std::expected<void, std::string> GtkRuntimeWindows::build(const WindowDefinition& definition) {
  return backend_.create_window(definition);
}

}  // namespace shell::gtk
