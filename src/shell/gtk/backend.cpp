// The GTK + WebKitGTK backend of the shell: the page scheme, the page bridge,
// event delivery and the service dispatch. Everything here runs on the UI
// thread; other threads reach it through dispatch().
#include "shell/gtk/backend.hpp"

#include <cstring>

#include "shell/assets/serve_page_request.hpp"
#include "shell/config/builtin_config.hpp"
#include "shell/dispatch.hpp"
#include "shell/fatal.hpp"
#include "shell/gtk/automation.hpp"
#include "shell/gtk/page_scheme_response.hpp"
#include "shell/ipc.hpp"
#include "shell/reply_text.hpp"
#include "shell/services/path_service.hpp"
#include "shell/services/service_router.hpp"

namespace shell::gtk {
namespace {

// The delivery as a function body with arguments, so the web process
// compiles it once: a new script per delivery left its text behind in the
// web process.
constexpr const char* kDeliverAllBody =
    "globalThis.__tandrelDeliverAll && globalThis.__tandrelDeliverAll(JSON.parse(batch));";

// Events reach a page at most this often, each time with all that came since
// the last delivery: the music meter's frames three at a time, a chat flood
// as a few scripts a second. The page draws its bars at most 20 times a
// second, so the grouping shows nothing.
constexpr std::chrono::milliseconds kEventPeriod{50};

void on_page_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* backend = static_cast<Backend*>(data);
  const PageResponse page =
      serve_page_request(webkit_uri_scheme_request_get_uri(request), builtin::kPageOrigin, builtin::kPageOrigin,
                         backend->context.assets, backend->context.config.app.security);
  finish_page_request(request, page);
}

}  // namespace

// Answers a page call through WebKit's script-message reply, on the UI thread.
class GtkReplySink : public ReplySink {
 public:
  GtkReplySink(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~GtkReplySink() override {
    auto release = [reply = reply_, context = context_] {
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (on_ui_thread())
      release();
    else
      dispatch(release);
  }

  void resolve(nlohmann::ordered_json value) override { answer(resolved_reply_text(std::move(value))); }
  void reject(std::string text) override { answer(rejected_reply_text(std::move(text))); }

 private:
  void answer(std::string text) {
    auto send = [reply = webkit_script_message_reply_ref(reply_), context = JSC_CONTEXT(g_object_ref(context_)),
                 text = std::move(text)] {
      JSCValue* value = jsc_value_new_string(context, text.c_str());
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (on_ui_thread())
      send();
    else
      dispatch(std::move(send));
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  Backend& backend = *entry->backend;
  Reply answer(std::make_unique<GtkReplySink>(reply, jsc_value_get_context(message)));
  if (!jsc_value_is_string(message)) {
    answer.reject("invalid IPC message: not a string");
    return TRUE;
  }
  char* text = jsc_value_to_string(message);
  const std::size_t bytes = text ? std::strlen(text) : 0;
  const char* view_uri = webkit_web_view_get_uri(entry->view);
  if (auto refusal = oversized_message(bytes, classify_caller(view_uri ? view_uri : "", builtin::kPageOrigin))) {
    g_free(text);
    answer.reject(std::move(*refusal));
    return TRUE;
  }
  auto envelope = parse_envelope(text ? text : "");
  g_free(text);
  if (!envelope) {
    answer.reject(envelope.error());
    return TRUE;
  }
  const CallerKind caller = classify_caller(envelope->url, builtin::kPageOrigin);
  if (auto refusal = oversized_message(bytes, caller)) {
    answer.reject(std::move(*refusal));
    return TRUE;
  }
  CallRouting routing{&backend.context.grants, backend.app.router(),
                      [&backend](ServiceCall& call) { backend.dispatch_service(call); }};
  route_page_call(std::move(*envelope), caller, entry->label, backend.handle(), routing, std::move(answer));
  return TRUE;
}

Backend::Backend(const App& app, ApplicationContext ctx)
    : app(app),
      context(std::move(ctx)),
      core(std::make_shared<AppCore>(std::shared_ptr<EventSink>(this, [](EventSink*) {}))),
      data_folder(app_data_folder(context.config.identifier)),
      stores(data_folder),
      fs_access(context.grants.scopes),
      saved_states(load_window_states(data_folder / kWindowStateFile)),
      services{.package = &context.package,
               .identifier = context.config.identifier,
               .scopes = &context.grants.scopes,
               .stores = &stores,
               .fs_access = &fs_access,
               .events = &events,
               .page_events = this,
               .windows = &window_backend,
               .window_states = &window_state_backend,
               .dialogs = &dialog_backend,
               .opener = &opener_backend,
               .credentials = &credential_store,
               .clipboard = &clipboard_backend},
      pending_events(kEventPeriod, {dispatch, dispatch_after, DeliveryPace::Clock::now},
                     [this](const std::vector<PendingEvent>& batch) { deliver_events(batch); }) {
  core->windows = std::shared_ptr<WindowHost>(&runtime_windows, [](WindowHost*) {});
  // An event paced apart goes at its own pace, or slower while every
  // listener asked for it less often.
  for (const auto& [event, pace] : app.event_periods())
    paced_apart.emplace(event, std::make_unique<PacedDelivery>(
                                   [this, event, pace] { return events.delivery_period(event, pace); },
                                   PacedDelivery::Schedule{dispatch, dispatch_after, DeliveryPace::Clock::now},
                                   [this](const std::vector<PendingEvent>& batch) { deliver_events(batch); }));
}

PacedDelivery& Backend::delivery_of(std::string_view event) {
  const auto apart = paced_apart.find(event);
  return apart == paced_apart.end() ? pending_events : *apart->second;
}

void Backend::emit_to_all(std::string_view event, std::string payload_json) {
  delivery_of(event).add(event, std::move(payload_json));
}

void Backend::emit_to_all_at_once(std::string_view event, std::string payload_json) {
  delivery_of(event).add(event, std::move(payload_json), true);
}

void Backend::deliver_events(const std::vector<PendingEvent>& batch) {
  for (const auto& [label, entry] : windows) {
    std::vector<const PendingEvent*> heard;
    for (const PendingEvent& event : batch)
      if (events.listens(label, event.name)) heard.push_back(&event);
    if (heard.empty()) continue;
    const std::string batch_json = event_batch_json(heard);
    call_in_world(entry->view, kDeliverAllBody, {{"batch", &batch_json}}, kBridgeWorld);
  }
}

void Backend::emit_to_window(const std::string& label, std::string_view event, const std::string& payload_json) {
  WindowEntry* entry = find(label);
  if (entry && events.listens(label, std::string(event))) {
    const PendingEvent one{std::string(event), payload_json};
    const std::string batch_json = event_batch_json({&one});
    call_in_world(entry->view, kDeliverAllBody, {{"batch", &batch_json}}, kBridgeWorld);
  }
}

void Backend::window_event(const std::string& label, WindowEventKind kind) {
  if (app.window_event_hook()) app.window_event_hook()(handle(), WindowEvent{label, kind});
}

WindowEntry* Backend::find(const std::string& label) {
  const auto it = windows.find(label);
  return it == windows.end() ? nullptr : it->second.get();
}

void Backend::dispatch_service(ServiceCall& call) { route_service_call(services, std::move(call)); }

}  // namespace shell::gtk

namespace shell {
namespace {

// How long the end of the program waits for store writes asked before it.
constexpr std::chrono::seconds kLastWritesBound{10};

}  // namespace

int App::run(ApplicationContext context) {
  if (!gtk_init_check(nullptr, nullptr)) fatal("Failed to run the application: cannot open the display");

  auto* backend = new gtk::Backend(*this, std::move(context));  // lives as long as the process
  backend->core->runtime.start(default_worker_count());

  WebKitWebContext* web = webkit_web_context_get_default();
  // The windows show the app's own pages, not a browsing session: a browser's
  // cache would keep every picture no longer shown (a chat's avatars, one per
  // author, thousands over a stream) for a return that never comes.
  webkit_web_context_set_cache_model(web, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  const std::string scheme(builtin::kPageScheme);
  webkit_web_context_register_uri_scheme(web, scheme.c_str(), gtk::on_page_scheme_request, backend, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  gtk::register_asset_scheme(*backend, web);
  gtk::enable_automation(
      web, backend->context.package,
      [backend]() -> WebKitWebView* {
        gtk::WindowEntry* main = backend->find("main");
        return main ? main->view : nullptr;
      },
      [backend]() -> WebKitWebView* {
        static int count = 0;
        WindowDefinition def;
        def.label = "automation-" + std::to_string(++count);
        def.page = "about:blank";
        if (!backend->create_window(def)) return nullptr;
        return backend->find(def.label)->view;
      });

  for (const WindowDefinition& def : backend->context.config.app.windows) {
    if (!def.create_at_start) continue;
    if (auto created = backend->create_window(def); !created) fatal("Failed to setup app: " + created.error());
  }
  if (setup_hook_) {
    if (auto ok = setup_hook_(backend->handle()); !ok) fatal("Failed to setup app: " + ok.error());
  }
  gtk_main();
  backend->write_window_states();
  backend->core->blocking.finish_in_order_jobs(kLastWritesBound);
  return 0;
}

}  // namespace shell
