// The desktop's clipboard through GTK; the owner's answer arrives later in
// the main loop.
#include "shell/gtk/backend.hpp"

namespace shell::gtk {
namespace {

struct PendingText {
  ClipboardText done;
};

void on_text(GtkClipboard*, const gchar* text, gpointer data) {
  std::unique_ptr<PendingText> pending(static_cast<PendingText*>(data));
  pending->done(text ? std::optional<std::string>(text) : std::nullopt);
}

}  // namespace

void GtkClipboardText::read_text(ClipboardText done) {
  gtk_clipboard_request_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), on_text, new PendingText{std::move(done)});
}

}  // namespace shell::gtk
