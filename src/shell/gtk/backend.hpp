#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "shell/app.hpp"
#include "shell/event_batch.hpp"
#include "shell/gtk/compat.hpp"
#include "shell/gtk/runtime_windows.hpp"
#include "shell/gtk/service_backends.hpp"
#include "shell/services/page_events.hpp"
#include "shell/services/service_host.hpp"
#include "shell/services/window_state_file.hpp"

namespace shell::gtk {

// The isolated script world of the page bridge: it receives the page's calls
// and delivers events, out of reach of the page's own scripts.
inline constexpr const char* kBridgeWorld = "tandrel";

struct Backend;

// One live window. UI thread only.
struct WindowEntry {
  Backend* backend = nullptr;
  std::string label;
  WindowDefinition definition;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  SavedWindowState state;  // kept current from the window's events
};

// The running shell: context, windows and service state. Lives as long as
// the process; everything but emit_to_all runs on the UI thread.
struct Backend : PageEvents {
  Backend(const App& app, ApplicationContext context);

  const App& app;
  ApplicationContext context;
  std::shared_ptr<AppCore> core;
  std::filesystem::path data_folder;
  StoreFiles stores;
  FsAccess fs_access;
  EventRegistry events;
  SavedWindowStates saved_states;  // from .window-state.json, updated at exit
  std::map<std::string, std::unique_ptr<WindowEntry>> windows;
  GtkWindows window_backend{*this};
  GtkRuntimeWindows runtime_windows{*this};
  GtkWindowStates window_state_backend{*this};
  GtkDialogs dialog_backend{*this};
  GioOpener opener_backend;
  SecretCredentials credential_store;
  GtkClipboardText clipboard_backend;
  ServiceHost services;          // what the service table's operations work on
  PacedDelivery pending_events;  // filled from any thread, delivered on the UI thread
  // Events the app paces apart, by name; set at construction, then only read.
  std::map<std::string, std::unique_ptr<PacedDelivery>, std::less<>> paced_apart;

  // Any thread: to every window whose page listens to `event`.
  void emit_to_all(std::string_view event, std::string payload_json) override;
  void emit_to_all_at_once(std::string_view event, std::string payload_json) override;
  void emit_to_window(const std::string& label, std::string_view event, const std::string& payload_json) override;
  void deliver_events(const std::vector<PendingEvent>& batch);
  PacedDelivery& delivery_of(std::string_view event);  // the pace an event goes at
  void window_event(const std::string& label, WindowEventKind kind);
  WindowEntry* find(const std::string& label);
  AppHandle handle() { return AppHandle(core); }

  std::expected<void, std::string> create_window(const WindowDefinition& def);
  void dispatch_service(ServiceCall& call);
  WindowStateBackend::File current_window_state_file();
  void write_window_states();
};

// The page bridge's message handler; `entry` is the calling window.
gboolean on_script_message(WebKitUserContentManager* manager, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer entry);

// Window state: restore at creation, capture from events.
void restore_window_state(Backend& backend, WindowEntry& entry);
void track_window_state(WindowEntry& entry);
SavedWindowStates load_window_states(const std::filesystem::path& file);

// The local-file scheme for the application's own page.
void register_asset_scheme(Backend& backend, WebKitWebContext* web);

}  // namespace shell::gtk
