// File dialogs through GTK's native chooser, and message boxes. The answer
// comes when the user closes the dialog; the UI keeps running meanwhile.
#include "shell/gtk/backend.hpp"

namespace shell::gtk {
namespace {

struct PendingDialog {
  Backend* backend;
  ServiceCall call;
  bool remember_picks;
};

std::expected<void, std::string> add_filters(GtkFileChooser* chooser, const nlohmann::json& args) {
  const auto filters = args.find("filters");
  if (filters == args.end() || filters->is_null()) return {};
  if (!filters->is_array()) return std::unexpected("`filters` must be a list of {name, extensions}");
  for (const auto& filter : *filters) {
    if (!filter.is_object() || !filter.value("name", nlohmann::json()).is_string() ||
        !filter.value("extensions", nlohmann::json()).is_array()) {
      return std::unexpected("`filters` must be a list of {name, extensions}");
    }
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter["name"].get<std::string>().c_str());
    for (const auto& ext : filter["extensions"]) {
      if (!ext.is_string()) continue;
      gtk_file_filter_add_pattern(gtk_filter, ("*." + ext.get<std::string>()).c_str());
      // Case-insensitive file systems are rare here; match upper case too.
      std::string upper = ext.get<std::string>();
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      gtk_file_filter_add_pattern(gtk_filter, ("*." + upper).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
  return {};
}

void on_file_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  nlohmann::json result = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    const bool multiple = gtk_file_chooser_get_select_multiple(chooser);
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    nlohmann::json paths = nlohmann::json::array();
    for (GSList* it = files; it; it = it->next) {
      auto* path = static_cast<char*>(it->data);
      if (pending->remember_picks) pending->backend->fs_access.remember_pick(path);
      paths.push_back(path);
      g_free(path);
    }
    g_slist_free(files);
    if (multiple) result = paths;
    else if (!paths.empty()) result = paths[0];
  }
  pending->call.reply.resolve(std::move(result));
  g_object_unref(dialog);
}

void file_dialog(Backend& backend, ServiceCall& call, bool save) {
  const ArgReader args = call.reader();
  auto title = args.optional_text("title");
  auto directory = args.optional_boolean("directory");
  auto multiple = args.optional_boolean("multiple");
  auto default_path = args.optional_text("defaultPath");
  for (const auto* error : {title ? nullptr : &title.error(), directory ? nullptr : &directory.error(),
                            multiple ? nullptr : &multiple.error(), default_path ? nullptr : &default_path.error()}) {
    if (error) return call.reply.reject(*error);
  }
#ifdef TANDREL_AUTOMATION
  // Automation build only: the test names the path the user would pick.
  if (auto pick = args.optional_text("testPick"); pick && *pick) {
    if (!save) backend.fs_access.remember_pick(**pick);
    return call.reply.resolve(**pick);
  }
#endif
  const GtkFileChooserAction action = save ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : directory->value_or(false) ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                                   : GTK_FILE_CHOOSER_ACTION_OPEN;
  WindowEntry* parent = backend.find(call.window_label);
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title->value_or(save ? "Save" : "Open").c_str(), parent ? parent->window : nullptr,
                                  action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, !save && multiple->value_or(false));
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (auto filters = add_filters(chooser, call.args); !filters) {
    g_object_unref(dialog);
    return call.reply.reject(filters.error());
  }
  if (*default_path) {
    const std::filesystem::path path(**default_path);
    if (std::filesystem::is_directory(path)) {
      gtk_file_chooser_set_current_folder(chooser, path.c_str());
    } else {
      if (path.has_parent_path()) gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
      if (save) gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
    }
  }
  auto* pending = new PendingDialog{&backend, std::move(call), !save};
  g_signal_connect(dialog, "response", G_CALLBACK(on_file_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void message_dialog(Backend& backend, ServiceCall& call) {
  const ArgReader args = call.reader();
  auto message = args.text("message");
  if (!message) return call.reply.reject(message.error());
  auto title = args.optional_text("title");
  if (!title) return call.reply.reject(title.error());
  auto kind = args.optional_text("kind");
  if (!kind) return call.reply.reject(kind.error());
  const std::string k = kind->value_or("info");
  const GtkMessageType type = k == "warning" ? GTK_MESSAGE_WARNING : k == "error" ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO;
  WindowEntry* parent = backend.find(call.window_label);
  GtkWidget* dialog = gtk_message_dialog_new(parent ? parent->window : nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK,
                                             "%s", message->c_str());
  if (*title) gtk_window_set_title(GTK_WINDOW(dialog), (*title)->c_str());
  auto* pending = new PendingDialog{&backend, std::move(call), false};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                     std::unique_ptr<PendingDialog> p(static_cast<PendingDialog*>(data));
                     p->call.reply.resolve(response == GTK_RESPONSE_OK);
                     gtk_widget_destroy(GTK_WIDGET(d));
                   }),
                   pending);
  gtk_widget_show(dialog);
}

}  // namespace

void handle_dialog_call(Backend& backend, ServiceCall& call) {
  if (call.op == "open") return file_dialog(backend, call, false);
  if (call.op == "save") return file_dialog(backend, call, true);
  if (call.op == "message") return message_dialog(backend, call);
  call.reply.reject(not_supported(call));
}

}  // namespace shell::gtk
