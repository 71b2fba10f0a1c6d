// The grants of the application's own page and of the remote chat pages.
#include <stdexcept>

#include "shell/acl/grant_authority.hpp"
#include "shell/config/build_application_context.hpp"

namespace shell {
namespace {

// One service with its operations. The manifests and the grant table are both built from these
// rows, so an operation added to a row is defined, put in the default set and granted to the local
// page together.
struct ServiceOps {
  const char* service;
  std::vector<const char*> ops;
};

// Every key the application's own page may call, by service.
const std::vector<ServiceOps>& local_grants() {
  // A shell operation that is not listed gets no key in the table, and match_grants then finds
  // nothing for it: fs has "read_file" but no "write_file".
  static const std::vector<ServiceOps> grants = {
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows",
        "version", "shell_version"}},
      {"dialog", {"message", "open", "save"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"fs",
       {"exists", "mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"opener", {"open_url", "reveal_item_in_dir"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"resources", {"close"}},
      {"store",
       {"clear", "delete", "entries", "get", "get_store", "has", "keys", "length", "load", "reload", "reset", "save",
        "set", "values"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template", "set_menu",
        "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window_state", {"filename", "restore_state", "save_window_state"}},
      {"window",
       {"activity_name",
        "available_monitors",
        "close",
        "current_monitor",
        "cursor_position",
        "get_all_windows",
        "inner_position",
        "inner_size",
        "internal_toggle_maximize",
        "is_always_on_top",
        "is_closable",
        "is_decorated",
        "is_enabled",
        "is_focused",
        "is_fullscreen",
        "is_maximizable",
        "is_maximized",
        "is_minimizable",
        "is_minimized",
        "is_resizable",
        "is_visible",
        "maximize",
        "minimize",
        "monitor_from_point",
        "outer_position",
        "outer_size",
        "primary_monitor",
        "scale_factor",
        "scene_identifier",
        "set_position",
        "set_resizable",
        "set_size",
        "show",
        "start_dragging",
        "theme",
        "title",
        "unmaximize"}},
  };
  return grants;
}

#ifdef TANDREL_BROKEN_BUILTIN_PATTERN
constexpr const char* kWindowStatePattern = "[main";  // test builds only: does not parse
#else
// Without a wildcard the pattern fits only the window labelled exactly "main".
constexpr const char* kWindowStatePattern = "main";
#endif

// A pattern that does not parse becomes an exception, which leaves build_grant_authority before a
// partly filled authority can be returned.
GlobPattern glob(const char* source) {
  auto pattern = GlobPattern::parse(source);
  if (!pattern) throw ContextBuildError("invalid window pattern: " + pattern.error());
  return std::move(*pattern);
}

// The empty caller context stands for the application's own page. No webview pattern is given, so
// the window label alone decides; the scope, if there is one, is a number in command_scopes.
GrantEntry local_entry(const char* window_pattern, std::optional<std::uint64_t> scope = std::nullopt) {
  return GrantEntry{CallerContext{}, {glob(window_pattern)}, {}, scope};
}

// "fs" and "read_dir" give "shell:fs|read_dir". The table is searched by this exact text, so
// grants and lookups must spell it alike.
std::string key(const std::string& service, const std::string& op) {
  return std::string(kShellKeyPrefix) + service + "|" + op;
}

}  // namespace

// Fills the manifests first, because the combined core set copies from them, and then the grants
// and the scopes that these name by number.
GrantAuthority build_grant_authority() {
  GrantAuthority authority;
  for (const auto& [service, ops] : local_grants()) {
    // The first access creates the manifest. Each operation goes into both lists, so a service's
    // default set holds all its commands.
    PermissionManifest& manifest = authority.manifests[service];
    for (const char* op : ops) {
      manifest.commands.push_back(key(service, op));
      manifest.default_set.push_back(key(service, op));
    }
  }

  // The core's default set: its nine parts' defaults together.
  PermissionManifest& core_default = authority.manifests["core:default"];
  // These names must match rows of local_grants, since at() throws std::out_of_range for one that
  // is not there. The dialog, fs, opener, store and window_state services stay outside the core
  // set.
  for (const char* part : {"app", "event", "image", "menu", "path", "resources", "tray", "webview", "window"}) {
    const auto& commands = authority.manifests.at(part).commands;
    // Copying the commands gives the same result as copying the default sets, because the loop
    // above fills both alike.
    core_default.default_set.insert(core_default.default_set.end(), commands.begin(), commands.end());
  }

  GrantTable& table = authority.grants;
  for (const auto& [service, ops] : local_grants()) {
    const std::string name = service;
    for (const char* op : ops) {
      auto& entries = table.allowed[key(name, op)];
      // The window_state operations are granted to the main window only; the "*" of the other
      // services fits any window label.
      entries.push_back(local_entry(name == "window_state" ? kWindowStatePattern : "*"));
    }
  }
  // Commands reached by more than one grant: the default sets, then the
  // program's own grants with their inline scopes (folder listing first).
  table.allowed[key("fs", "exists")].push_back(local_entry("*"));
  // Entries add up instead of replacing each other: a local call of read_dir matches three, one
  // from the loop above, this one, and the one with scope 1.
  table.allowed[key("fs", "read_dir")].push_back(local_entry("*"));
  table.allowed[key("fs", "read_file")].push_back(local_entry("*"));
  // The numbers 1 and 2 are keys of command_scopes, filled further down; both places must use the
  // same ones.
  table.allowed[key("fs", "read_dir")].push_back(local_entry("*", 1));
  table.allowed[key("fs", "read_file")].push_back(local_entry("*", 2));

  for (const char* origin : REMOTE_CHAT_ORIGINS) {
    auto pattern = UrlPattern::parse(origin);
    if (!pattern) throw ContextBuildError("invalid remote address pattern: " + pattern.error());
    // These entries share the emit key with the local ones, and caller_matches tells the two kinds
    // apart. The window pattern is a plain label, so a remote page in another window finds no
    // grant.
    table.allowed[key("event", "emit")].push_back(
        GrantEntry{CallerContext{std::move(*pattern)}, {glob(std::string(REMOTE_CHAT_WINDOW).c_str())}, {}, {}});
  }

  ScopeTable& scopes = authority.scopes;
  // Each numbered scope has a single path entry in its first list and nothing in its second.
  scopes.command_scopes[1] = ScopeLists{{{{"path", "**"}}}, {}};
  scopes.command_scopes[2] = ScopeLists{{{{"path", "**"}}}, {}};
  // The fs service has a global scope with both lists empty, whereas opener below lists four
  // address forms.
  scopes.global_scopes["fs"] = ScopeLists{};
  scopes.global_scopes["opener"] =
      ScopeLists{{{{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}}, {}};
  // While this is off, the local page's own commands bypass the table, so no keys for them are
  // added above.
  authority.look_up_app_commands = false;
  return authority;
}

}  // namespace shell
