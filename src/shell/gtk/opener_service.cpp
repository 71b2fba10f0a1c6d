// Opening links and folders in the user's default applications.
#include "shell/gtk/backend.hpp"

namespace shell::gtk {

std::expected<void, std::string> GioOpener::open_url(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    std::string message = "cannot open " + uri + ": " + (error ? error->message : "no application");
    g_clear_error(&error);
    return std::unexpected(message);
  }
  return {};
}

std::expected<void, std::string> GioOpener::reveal(const std::filesystem::path& item) {
  // Only the parent folder is opened, so the item itself is not selected: for /home/a/b.txt the
  // URI names /home/a. GLib needs an absolute path here and returns null for a relative one, which
  // becomes the error below.
  gchar* folder = g_filename_to_uri(item.parent_path().c_str(), nullptr, nullptr);
  if (!folder) return std::unexpected("cannot reveal " + item.string());
  const std::string uri = folder;
  g_free(folder);
  return open_url(uri);
}

}  // namespace shell::gtk
