// The GTK + WebKitGTK backend of the shell: the page scheme, the windows, the
// page bridge and event delivery. Everything here runs on the UI thread;
// other threads reach it through dispatch().
#include <cstdio>
#include <map>
#include <memory>

#include "shell/app.hpp"
#include "shell/assets/serve_page_request.hpp"
#include "shell/config/builtin_config.hpp"
#include "shell/dispatch.hpp"
#include "shell/fatal.hpp"
#include "shell/gtk/automation.hpp"
#include "shell/gtk/compat.hpp"
#include "shell/gtk/window.hpp"
#include "shell/ipc.hpp"
#include "shell/js/page_api_scripts.hpp"

namespace shell {
namespace {

constexpr const char* kBridgeWorld = "tandrel";
constexpr const char* kHandlerName = "tandrel";

struct Backend;

struct WindowEntry {
  Backend* backend = nullptr;
  gtk::NativeWindow native;
};

struct Backend : EventSink {
  const App* app = nullptr;
  ApplicationContext context;
  std::shared_ptr<AppCore> core;
  std::map<std::string, std::unique_ptr<WindowEntry>> windows;  // UI thread only

  void emit_to_all(std::string_view event, std::string payload_json) override {
    std::string script = "globalThis.__tandrelDeliver && globalThis.__tandrelDeliver(" +
                         nlohmann::json(std::string(event)).dump() + "," + payload_json + ");";
    dispatch([this, script = std::move(script)] {
      for (const auto& [label, entry] : windows) gtk::run_script_in_world(entry->native.view, script, kBridgeWorld);
    });
  }

  void window_event(const std::string& label, WindowEventKind kind) {
    if (app->window_event_hook()) app->window_event_hook()(AppHandle(core), WindowEvent{label, kind});
  }
};

// Answers a page call through WebKit's script-message reply, on the UI thread.
class GtkReplySink : public ReplySink {
 public:
  GtkReplySink(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~GtkReplySink() override {
    // The refs must be released on the UI thread too.
    auto* reply = reply_;
    auto* context = context_;
    auto release = [reply, context] {
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (on_ui_thread()) release();
    else dispatch(release);
  }

  void resolve(nlohmann::json value) override {
    answer(nlohmann::json{{"ok", true}, {"value", std::move(value)}});
  }
  void reject(std::string text) override { answer(nlohmann::json{{"ok", false}, {"error", std::move(text)}}); }

 private:
  void answer(const nlohmann::json& message) {
    std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    auto* reply = webkit_script_message_reply_ref(reply_);
    auto* context = JSC_CONTEXT(g_object_ref(context_));
    auto send = [reply, context, text = std::move(text)] {
      JSCValue* value = jsc_value_new_string(context, text.c_str());
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (on_ui_thread()) send();
    else dispatch(std::move(send));
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  Reply answer(std::make_unique<GtkReplySink>(reply, jsc_value_get_context(message)));
  if (!jsc_value_is_string(message)) {
    answer.reject("invalid IPC message: not a string");
    return TRUE;
  }
  char* text = jsc_value_to_string(message);
  auto envelope = parse_envelope(text ? text : "");
  g_free(text);
  if (!envelope) {
    answer.reject(envelope.error());
    return TRUE;
  }
  const CallerKind caller = classify_caller(envelope->url, builtin::kPageOrigin);
  route_page_call(std::move(*envelope), caller, entry->native.label, AppHandle(entry->backend->core),
                  entry->backend->app->router(), std::move(answer));
  return TRUE;
}

void on_page_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* backend = static_cast<Backend*>(data);
  const PageResponse page = serve_page_request(webkit_uri_scheme_request_get_uri(request), builtin::kPageOrigin,
                                               builtin::kPageOrigin, backend->context.assets,
                                               backend->context.config.app.security);
  GBytes* bytes = g_bytes_new(page.body.data(), page.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(page.body.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(page.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, page.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : page.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

WebKitUserContentManager* make_content_manager(const ApplicationContext& context) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string bridge(bridge_script());
  WebKitUserScript* script = webkit_user_script_new_for_world(
      bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      kBridgeWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  if (context.config.app.global_page_object) {
    for (std::string_view api : context.page_api_scripts) {
      const std::string source(api);
      WebKitUserScript* page_script =
          webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
      webkit_user_content_manager_add_script(content, page_script);
      webkit_user_script_unref(page_script);
    }
  }
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName, kBridgeWorld);
  return content;
}

std::string page_url(const WindowDefinition& def) {
  if (def.page.find("://") != std::string::npos) return def.page;
  return std::string(builtin::kPageOrigin) + "/" + (def.page.starts_with('/') ? def.page.substr(1) : def.page);
}

std::expected<void, std::string> create_window(Backend& backend, const WindowDefinition& def) {
  if (backend.windows.contains(def.label)) return std::unexpected("a window labelled `" + def.label + "` exists");
  auto entry = std::make_unique<WindowEntry>();
  entry->backend = &backend;
  WebKitUserContentManager* content = make_content_manager(backend.context);
  g_signal_connect(content, (std::string("script-message-with-reply-received::") + kHandlerName).c_str(),
                   G_CALLBACK(on_script_message), entry.get());
  auto native = gtk::build_window(gtk::WindowBuildOptions{
      .definition = &def,
      .icon = backend.context.default_window_icon,
      .url = page_url(def),
      .content = content,
      .controlled_by_automation = gtk::automation_enabled(),
  });
  g_object_unref(content);  // the view holds it
  if (!native) return std::unexpected(native.error());
  entry->native = *native;

  WindowEntry* raw = entry.get();
  g_signal_connect(native->window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto* e = static_cast<WindowEntry*>(data);
                     Backend* b = e->backend;
                     const std::string label = e->native.label;
                     auto owned = std::move(b->windows.at(label));
                     b->windows.erase(label);
                     b->window_event(label, WindowEventKind::destroyed);
                     if (b->windows.empty()) gtk_main_quit();
                   }),
                   raw);
  g_signal_connect(native->view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                     gtk_widget_destroy(GTK_WIDGET(static_cast<WindowEntry*>(data)->native.window));
                   }),
                   raw);
  g_signal_connect(native->window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     auto* e = static_cast<WindowEntry*>(data);
                     e->backend->window_event(e->native.label, WindowEventKind::close_requested);
                     return FALSE;
                   }),
                   raw);
  backend.windows.emplace(def.label, std::move(entry));
  backend.window_event(def.label, WindowEventKind::created);
  // Nothing restores a saved state yet, so a new window is shown and
  // focused at once.
  gtk_widget_show(GTK_WIDGET(native->window));
  if (def.focus) gtk_window_present(native->window);
  return {};
}

}  // namespace

int App::run(ApplicationContext context) {
  if (!gtk_init_check(nullptr, nullptr)) fatal("Failed to run the application: cannot open the display");

  auto* backend = new Backend();  // lives as long as the process
  backend->app = this;
  backend->context = std::move(context);
  backend->core = std::make_shared<AppCore>(std::shared_ptr<EventSink>(backend, [](EventSink*) {}));
  backend->core->runtime.start(default_worker_count());

  WebKitWebContext* web = webkit_web_context_get_default();
  const std::string scheme(builtin::kPageScheme);
  webkit_web_context_register_uri_scheme(web, scheme.c_str(), on_page_scheme_request, backend, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  gtk::enable_automation(web, backend->context.package, [backend]() -> WebKitWebView* {
    const auto it = backend->windows.find("main");
    return it == backend->windows.end() ? nullptr : it->second->native.view;
  });

  for (const WindowDefinition& def : backend->context.config.app.windows) {
    if (!def.create_at_start) continue;
    if (auto created = create_window(*backend, def); !created) fatal("Failed to setup app: " + created.error());
  }
  if (setup_hook_) {
    if (auto ok = setup_hook_(AppHandle(backend->core)); !ok) fatal("Failed to setup app: " + ok.error());
  }
  gtk_main();
  return 0;
}

}  // namespace shell
