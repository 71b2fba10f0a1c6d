// Opening links and folders in the user's default applications.
#include "shell/acl/scope_table.hpp"
#include "shell/gtk/backend.hpp"

namespace shell::gtk {
namespace {

CommandResult launch(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    std::string message = "cannot open " + uri + ": " + (error ? error->message : "no application");
    g_clear_error(&error);
    return std::unexpected(message);
  }
  return nullptr;
}

CommandResult opener_op(Backend& backend, const ServiceCall& call) {
  const ArgReader args = call.reader();
  if (call.op == "open_url") {
    TANDREL_ARG(url, args.text("url"));
    if (!scope_allows(backend.context.grants.scopes.gather(call.grants, "opener"), "url", url)) {
      return std::unexpected("Not allowed to open url " + url);
    }
    return launch(url);
  }
  if (call.op == "reveal_item_in_dir") {
    TANDREL_ARG(path, args.text("path"));
    const std::filesystem::path item(path);
    std::error_code ec;
    if (!item.is_absolute() || !std::filesystem::exists(item, ec)) {
      return std::unexpected("cannot reveal " + path + ": no such file or folder");
    }
    gchar* folder = g_filename_to_uri(item.parent_path().c_str(), nullptr, nullptr);
    if (!folder) return std::unexpected("cannot reveal " + path);
    const std::string uri = folder;
    g_free(folder);
    return launch(uri);
  }
  return std::unexpected(not_supported(call));
}

}  // namespace

void handle_opener_call(Backend& backend, ServiceCall& call) { call.reply.answer(opener_op(backend, call)); }

}  // namespace shell::gtk
