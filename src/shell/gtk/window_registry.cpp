// Creating windows, following their events, and the end of the application.
#include <cstdio>

#include "shell/config/builtin_config.hpp"
#include "shell/gtk/automation.hpp"
#include "shell/gtk/backend.hpp"
#include "shell/gtk/window.hpp"
#include "shell/js/page_api_scripts.hpp"
#include "shell/services/atomic_write.hpp"

namespace shell::gtk {
namespace {

// Used to register the handler and again as the detail of the signal connected in create_window().
// The two must match, or no message reaches on_script_message.
constexpr const char* kHandlerName = "tandrel";

// A script of the page's own world, in the main frame, before the page's scripts.
void add_main_world_script(WebKitUserContentManager* content, std::string_view text) {
  // A string_view need not end in a null byte, which WebKit's C interface relies on.
  const std::string source(text);
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

// Collects the scripts of one window. WebKit runs them in the order they are added, so the
// definition's own script comes last and can build on the page APIs. The bridge runs in a separate
// script world, where its variables are out of the page's sight. The caller owns the returned
// reference.
WebKitUserContentManager* make_content_manager(const ApplicationContext& context, const WindowDefinition& def) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string bridge(bridge_script());
  WebKitUserScript* script =
      webkit_user_script_new_for_world(bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  if (context.config.app.global_page_object) {
    for (std::string_view api : context.page_api_scripts) add_main_world_script(content, api);
  }
  if (def.initialization_script) add_main_world_script(content, *def.initialization_script);
  // Registered for the bridge's world only, so scripts in the page's own world do not find this
  // handler.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName, kBridgeWorld);
  return content;
}

// An address with a scheme is used as it stands; other values are joined to the built-in origin
// with one slash. Both chat.html and /chat.html end as /chat.html under the origin, and an empty
// page gives the origin followed by a slash.
std::string page_url(const WindowDefinition& def) {
  if (def.page.find("://") != std::string::npos) return def.page;
  return std::string(builtin::kPageOrigin) + "/" + (def.page.starts_with('/') ? def.page.substr(1) : def.page);
}

// Takes the window out of the registry. The state is saved first, because the entry that holds it
// is freed when this function returns.
void on_destroy(GtkWidget*, gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  Backend& backend = *entry->backend;
  const std::string label = entry->label;
  if (entry->definition.keep_window_state) backend.saved_states[label] = entry->state;
  // Moving the owner out keeps the entry alive to the end of the function, while the erase already
  // hides the window from lookups. Whoever handles the destroyed event therefore no longer finds
  // it.
  auto owned = std::move(backend.windows.at(label));
  backend.windows.erase(label);
  backend.events.forget_window(label);
  backend.window_event(label, WindowEventKind::destroyed);
  // Checked after the event, so a window created while it is handled keeps the main loop running.
  if (backend.windows.empty()) gtk_main_quit();
}

// Returning FALSE lets GTK go on and destroy the window; the event announces the close and cannot
// stop it.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  entry->backend->window_event(entry->label, WindowEventKind::close_requested);
  return FALSE;
}

// GTK sends this event for moves and resizes alike, so the tracked state before and after tells
// which one happened; both or neither may follow. The page gets device pixels: x 100 at scale 2 is
// sent as 200. While GDK reports the window maximized or full screen the tracked frame stays put,
// and nothing is sent.
gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  const SavedWindowState before = entry->state;
  track_window_state(*entry);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(entry->window));
  Backend& backend = *entry->backend;
  if (before.x != entry->state.x || before.y != entry->state.y) {
    backend.window_event(entry->label, WindowEventKind::moved);
    const nlohmann::json position{{"x", entry->state.x * scale}, {"y", entry->state.y * scale}};
    backend.emit_to_window(entry->label, "window:moved", position.dump());
  }
  if (before.width != entry->state.width || before.height != entry->state.height) {
    backend.window_event(entry->label, WindowEventKind::resized);
    const nlohmann::json size{{"width", entry->state.width * scale}, {"height", entry->state.height * scale}};
    backend.emit_to_window(entry->label, "window:resized", size.dump());
  }
  // FALSE lets GTK's own configure handling run, which it needs to lay out the window.
  return FALSE;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState*, gpointer data) {
  track_window_state(*static_cast<WindowEntry*>(data));
  return FALSE;
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  entry->backend->window_event(entry->label, WindowEventKind::focused);
  return FALSE;
}

// A new page in the view drops the listeners the old page registered.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  if (event == WEBKIT_LOAD_STARTED) entry->backend->events.forget_window(entry->label);
#ifdef TANDREL_REPORT_LOAD
  // Benchmark build only: the start-up benchmark waits for this line.
  if (event == WEBKIT_LOAD_FINISHED && entry->label == "main") {
#ifdef TANDREL_BENCH_CHAT_LISTENER
    // The relay benchmark's page takes every chat message, as the chat viewer does.
    run_script_in_world(entry->view,
                        "window.__TANDREL__.event.listen('chat-message-received', () => {"
                        "  window.__benchChatSeen = (window.__benchChatSeen ?? 0) + 1; })",
                        nullptr);
#endif
    // Standard output is buffered in blocks when it goes to a pipe, so without the flush the line
    // could stay behind until exit.
    std::printf("loaded\n");
    std::fflush(stdout);
  }
#endif
}

}  // namespace

// Registers the window before anything is announced or shown, so handlers of the created event can
// already look it up. A label in use is refused before any GTK object is made.
std::expected<void, std::string> Backend::create_window(const WindowDefinition& def) {
  if (windows.contains(def.label)) return std::unexpected("a window labelled `" + def.label + "` already exists");
  auto entry = std::make_unique<WindowEntry>();
  entry->backend = this;
  entry->label = def.label;
  entry->definition = def;
  WebKitUserContentManager* content = make_content_manager(context, def);
  // The handlers get the entry's heap address. It stays the same when the unique_ptr moves into
  // the map, and holds until on_destroy releases the entry.
  g_signal_connect(content, (std::string("script-message-with-reply-received::") + kHandlerName).c_str(),
                   G_CALLBACK(on_script_message), entry.get());
  auto native = build_window(WindowBuildOptions{
      .definition = &def,
      .icon = context.default_window_icon,
      .url = page_url(def),
      .content = content,
      .controlled_by_automation = automation_enabled(),
  });
  g_object_unref(content);  // the view holds it
  // The build failed before a view took the content manager, so the unref above freed it together
  // with its signal connection, and the entry can go too.
  if (!native) return std::unexpected(native.error());
  entry->window = native->window;
  entry->view = native->view;

  WindowEntry* raw = entry.get();
  g_signal_connect(raw->window, "destroy", G_CALLBACK(on_destroy), raw);
  g_signal_connect(raw->window, "delete-event", G_CALLBACK(on_delete), raw);
  g_signal_connect(raw->window, "configure-event", G_CALLBACK(on_configure), raw);
  g_signal_connect(raw->window, "window-state-event", G_CALLBACK(on_window_state), raw);
  g_signal_connect(raw->window, "focus-in-event", G_CALLBACK(on_focus_in), raw);
  g_signal_connect(raw->view, "load-changed", G_CALLBACK(on_load_changed), raw);
  // A page that closes itself destroys the window directly, without a delete-event, so no
  // close_requested is sent. The plus sign turns the lambda into the plain function pointer that
  // G_CALLBACK casts.
  g_signal_connect(raw->view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                     gtk_widget_destroy(GTK_WIDGET(static_cast<WindowEntry*>(data)->window));
                   }),
                   raw);
  windows.emplace(def.label, std::move(entry));
  window_event(def.label, WindowEventKind::created);
  // With kept state the saved visibility decides, and the definition's visible flag is not
  // consulted.
  if (def.keep_window_state)
    restore_window_state(*this, *raw);
  else if (def.visible)
    gtk_widget_show(GTK_WIDGET(raw->window));
  return {};
}

// Brings saved_states up to date from the open windows first. Closed ones were stored by
// on_destroy, and labels not opened in this run keep their loaded state.
WindowStateBackend::File Backend::current_window_state_file() {
  for (const auto& [label, entry] : windows) {
    if (entry->definition.keep_window_state) saved_states[label] = entry->state;
  }
  return {data_folder / kWindowStateFile, serialize_window_states(saved_states)};
}

void Backend::write_window_states() {
  const auto [path, text] = current_window_state_file();
  if (auto written = write_file_atomically(path, text); !written) {
    std::fprintf(stderr, "window state not saved: %s\n", written.error().c_str());
  }
}

}  // namespace shell::gtk
