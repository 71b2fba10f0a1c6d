// The GTK + WebKitGTK backend of the shell: the page scheme, the page bridge,
// event delivery and the service dispatch. Everything here runs on the UI
// thread; other threads reach it through dispatch().
#include "shell/gtk/backend.hpp"

#include "shell/assets/serve_page_request.hpp"
#include "shell/config/builtin_config.hpp"
#include "shell/dispatch.hpp"
#include "shell/fatal.hpp"
#include "shell/gtk/automation.hpp"
#include "shell/gtk/page_scheme_response.hpp"
#include "shell/ipc.hpp"
#include "shell/reply_text.hpp"
#include "shell/services/path_service.hpp"
#include "shell/services/store_service.hpp"

namespace shell::gtk {
namespace {

constexpr std::string_view kShellVersion = "1.0.0";

// The payload travels as a JSON string that the bridge parses: evaluated as an
// object literal, a "__proto__" key would set the prototype instead of a key.
std::string event_script(std::string_view event, const std::string& payload_json) {
  const auto as_js_string = [](std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  return "globalThis.__tandrelDeliver && globalThis.__tandrelDeliver(" + as_js_string(event) + "," +
         as_js_string(payload_json) + ");";
}

void on_page_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* backend = static_cast<Backend*>(data);
  const PageResponse page =
      serve_page_request(webkit_uri_scheme_request_get_uri(request), builtin::kPageOrigin, builtin::kPageOrigin,
                         backend->context.assets, backend->context.config.app.security);
  finish_page_request(request, page);
}

CommandResult app_call(Backend& backend, const ServiceCall& call) {
  const auto& op = call.op;
  if (op == "name") return backend.context.package.product_name;
  if (op == "version") return backend.context.package.version.to_string();
  if (op == "identifier") return backend.context.config.identifier;
  if (op == "shell_version") return std::string(kShellVersion);
  if (op == "supports_multiple_windows") return true;
  return std::unexpected(not_supported(call));
}

CommandResult event_call(Backend& backend, ServiceCall& call) {
  const ArgReader args = call.reader();
  TANDREL_ARG(event, args.text("event"));
  if (!is_valid_event_name(event)) {
    return std::unexpected("invalid event name `" + event +
                           "`: only letters, digits, \"-\", \"/\", \":\" and \"_\" are allowed");
  }
  if (call.op == "listen") return backend.events.listen(call.window_label, event);
  if (call.op == "unlisten") {
    TANDREL_ARG(id, args.f64("eventId"));
    backend.events.unlisten(call.window_label, static_cast<std::uint64_t>(id));
    return nullptr;
  }
  nlohmann::json payload = nullptr;
  if (call.args.contains("payload")) payload = call.args["payload"];
  const std::string text = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (call.op == "emit") {
    call.app.deliver_to_native(event, text);
    backend.emit_to_all(event, text);
    return nullptr;
  }
  if (call.op == "emit_to") {
    TANDREL_ARG(target, args.text("target"));
    call.app.deliver_to_native(event, text);
    backend.emit_to_window(target, event, text);
    return nullptr;
  }
  return std::unexpected(not_supported(call));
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

  void resolve(nlohmann::json value) override { answer(resolved_reply_text(std::move(value))); }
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
  auto envelope = parse_envelope(text ? text : "");
  g_free(text);
  if (!envelope) {
    answer.reject(envelope.error());
    return TRUE;
  }
  const CallerKind caller = classify_caller(envelope->url, builtin::kPageOrigin);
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
      saved_states(load_window_states(data_folder / kWindowStateFile)) {}

void Backend::emit_to_all(std::string_view event, std::string payload_json) {
  dispatch([this, event = std::string(event), payload_json = std::move(payload_json)] {
    for (const auto& [label, entry] : windows) {
      if (events.listens(label, event))
        run_script_in_world(entry->view, event_script(event, payload_json), kBridgeWorld);
    }
  });
}

void Backend::emit_to_window(const std::string& label, std::string_view event, const std::string& payload_json) {
  WindowEntry* entry = find(label);
  if (entry && events.listens(label, std::string(event))) {
    run_script_in_world(entry->view, event_script(event, payload_json), kBridgeWorld);
  }
}

void Backend::window_event(const std::string& label, WindowEventKind kind) {
  if (app.window_event_hook()) app.window_event_hook()(handle(), WindowEvent{label, kind});
}

WindowEntry* Backend::find(const std::string& label) {
  const auto it = windows.find(label);
  return it == windows.end() ? nullptr : it->second.get();
}

void Backend::dispatch_service(ServiceCall& call) {
  const std::string& service = call.service;
  if (service == "window") return handle_window_call(*this, call);
  if (service == "window_state") return handle_window_state_call(*this, call);
  if (service == "dialog") return handle_dialog_call(*this, call);
  if (service == "opener") return handle_opener_call(*this, call);
  if (service == "credentials") return handle_credentials_call(*this, call);
  if (service == "store") return call.reply.answer(handle_store_call(stores, call));
  if (service == "path") return call.reply.answer(handle_path_call(context.config.identifier, call));
  if (service == "app") return call.reply.answer(app_call(*this, call));
  if (service == "event") return call.reply.answer(event_call(*this, call));
  if (service == "fs") return serve_fs_call(fs_access, std::move(call));
  call.reply.reject(not_supported(call));
}

}  // namespace shell::gtk

namespace shell {

int App::run(ApplicationContext context) {
  if (!gtk_init_check(nullptr, nullptr)) fatal("Failed to run the application: cannot open the display");

  auto* backend = new gtk::Backend(*this, std::move(context));  // lives as long as the process
  backend->core->runtime.start(default_worker_count());

  WebKitWebContext* web = webkit_web_context_get_default();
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
  return 0;
}

}  // namespace shell
