// File dialogs through GTK's native chooser, and message boxes.
#include "shell/gtk/backend.hpp"

namespace shell::gtk {
namespace {

// Keeps the callback alive between showing the chooser and its response, as pick_files returns at
// once. The response handler takes ownership and frees it.
struct PendingFiles {
  FilePicks done;
};

struct PendingMessage {
  std::move_only_function<void(bool)> done;
};

// Each extension gives two patterns: "png" becomes "*.png" and "*.PNG", while a file ending in
// ".Png" matches neither. With no filters given, the chooser is left unrestricted.
void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const FileFilter& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& ext : filter.extensions) {
      gtk_file_filter_add_pattern(gtk_filter, ("*." + ext).c_str());
      // Case-insensitive file systems are rare here; match upper case too.
      std::string upper = ext;
      // The cast to unsigned char is needed because toupper is undefined for negative values,
      // which bytes outside ASCII can be where char is signed.
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      gtk_file_filter_add_pattern(gtk_filter, ("*." + upper).c_str());
    }
    // The chooser takes over the new filter's floating reference, so nothing is released here.
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
}

// An existing directory is opened as it is. Otherwise the last component counts as a file name:
// "/music/a.txt" opens "/music" and, when saving, also suggests "a.txt". A bare "a.txt" has no
// parent, so the folder stays GTK's choice.
void set_default_path(GtkFileChooser* chooser, const std::filesystem::path& path, bool save) {
  if (std::filesystem::is_directory(path)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  if (path.has_parent_path()) gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
  // GTK accepts a suggested name only in the save and create-folder modes, hence the condition.
  if (save) gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
}

// Any response but accept passes on an empty optional, so the receiver can tell a dismissed dialog
// from a list of picks.
void on_file_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<PendingFiles> pending(static_cast<PendingFiles*>(data));
  std::optional<std::vector<std::string>> picks;
  if (response == GTK_RESPONSE_ACCEPT) {
    picks.emplace();
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList* it = files; it; it = it->next) {
      auto* path = static_cast<char*>(it->data);
      picks->push_back(path);
      // Both the strings and the list nodes belong to the caller; each path is freed once copied,
      // the nodes after the loop.
      g_free(path);
    }
    g_slist_free(files);
  }
  pending->done(std::move(picks));
  // Drops the reference pick_files got on creation. It comes last, since the file names are read
  // from the dialog.
  g_object_unref(dialog);
}

// An unknown label gives null, which GTK takes as a dialog without a parent, so the dialog still
// appears.
GtkWindow* parent_of(Backend& backend, const std::string& label) {
  WindowEntry* parent = backend.find(label);
  return parent ? parent->window : nullptr;
}

}  // namespace

bool GtkDialogs::takes_test_picks() const {
#ifdef TANDREL_AUTOMATION
  return true;  // automation build only
#else
  return false;
#endif
}

void GtkDialogs::pick_files(const FileDialogRequest& request, FilePicks done) {
  // Saving wins over choosing a directory when a request sets both.
  const GtkFileChooserAction action = request.save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                          : GTK_FILE_CHOOSER_ACTION_OPEN;
  // The two null labels leave the accept and cancel buttons with GTK's own texts.
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      request.title.c_str(), parent_of(backend_, request.parent_label), action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, request.multiple);
  if (request.save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  add_filters(chooser, request.filters);
  if (request.default_path) set_default_path(chooser, *request.default_path, request.save);
  g_signal_connect(dialog, "response", G_CALLBACK(on_file_response), new PendingFiles{std::move(done)});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// Returns as soon as the box is shown; the answer arrives later from the main loop through done.
void GtkDialogs::show_message(const MessageRequest& request, std::move_only_function<void(bool confirmed)> done) {
  const GtkMessageType type = request.kind == MessageKind::warning ? GTK_MESSAGE_WARNING
                              : request.kind == MessageKind::error ? GTK_MESSAGE_ERROR
                                                                   : GTK_MESSAGE_INFO;
  // The message goes through "%s" so that a percent sign in it, as in "50% done", is not read as a
  // format.
  GtkWidget* dialog = gtk_message_dialog_new(parent_of(backend_, request.parent_label), GTK_DIALOG_MODAL, type,
                                             GTK_BUTTONS_OK, "%s", request.message.c_str());
  if (request.title) gtk_window_set_title(GTK_WINDOW(dialog), request.title->c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                     std::unique_ptr<PendingMessage> pending(static_cast<PendingMessage*>(data));
                     // Closing the box by other means than its button sends a different response
                     // and so counts as not confirmed.
                     pending->done(response == GTK_RESPONSE_OK);
                     gtk_widget_destroy(GTK_WIDGET(d));
                   }),
                   new PendingMessage{std::move(done)});
  gtk_widget_show(dialog);
}

}  // namespace shell::gtk
