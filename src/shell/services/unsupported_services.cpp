// Services the page object offers that this shell has no use for: every
// operation is answered "not supported".
#include "shell/services/service_modules.hpp"

namespace shell {

// Stands outside the unnamed namespace because service_entry.hpp declares it for use in other
// tables too. It reads no argument and nothing of the host, so a call with missing or wrong
// arguments gets the same answer as a well-formed one. The text carries the key as the page sent
// it: `shell:menu|popup` is answered "`shell:menu|popup` is not supported by this shell", and
// run_service_entry() sends it as an error.
CommandResult unsupported_op(ServiceArgs& args) { return std::unexpected(args.not_supported()); }

namespace {

// Each operation needs its own row, since the lookup compares service and op exactly and knows no
// wildcard. The rows also put the names into service_ops(), from which the page's script learns
// them. Dropping a row would take the name off that list, while a call to it would still be
// refused with the same text by route_service_call(). The handler only builds a string, so the UI
// lane costs nothing; a real implementation that blocks needs a job lane instead, or it would hold
// up the UI thread.
constexpr ServiceEntry kEntries[] = {
    {"webview", "get_all_webviews", ServiceLane::ui, Touches::memory, unsupported_op},
    {"webview", "internal_toggle_devtools", ServiceLane::ui, Touches::memory, unsupported_op},
    {"webview", "webview_position", ServiceLane::ui, Touches::memory, unsupported_op},
    {"webview", "webview_size", ServiceLane::ui, Touches::memory, unsupported_op},
    {"image", "new", ServiceLane::ui, Touches::memory, unsupported_op},
    {"image", "from_bytes", ServiceLane::ui, Touches::memory, unsupported_op},
    {"image", "from_path", ServiceLane::ui, Touches::memory, unsupported_op},
    {"image", "rgba", ServiceLane::ui, Touches::memory, unsupported_op},
    {"image", "size", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "new", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "append", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "popup", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "create_default", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "get", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "insert", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "is_checked", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "is_enabled", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "items", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "prepend", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "remove", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "remove_at", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "set_accelerator", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "set_as_app_menu", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "set_as_help_menu_for_nsapp", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "set_as_window_menu", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "set_as_windows_menu_for_nsapp", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "set_checked", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "set_enabled", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "set_icon", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "set_text", ServiceLane::ui, Touches::memory, unsupported_op},
    {"menu", "text", ServiceLane::ui, Touches::memory, unsupported_op},
    {"tray", "new", ServiceLane::ui, Touches::memory, unsupported_op},
    {"tray", "set_icon", ServiceLane::ui, Touches::memory, unsupported_op},
    {"tray", "set_tooltip", ServiceLane::ui, Touches::memory, unsupported_op},
    {"tray", "get_by_id", ServiceLane::ui, Touches::memory, unsupported_op},
    {"tray", "remove_by_id", ServiceLane::ui, Touches::memory, unsupported_op},
    {"tray", "set_icon_as_template", ServiceLane::ui, Touches::memory, unsupported_op},
    {"tray", "set_icon_with_as_template", ServiceLane::ui, Touches::memory, unsupported_op},
    {"tray", "set_menu", ServiceLane::ui, Touches::memory, unsupported_op},
    {"tray", "set_show_menu_on_left_click", ServiceLane::ui, Touches::memory, unsupported_op},
    {"tray", "set_temp_dir_path", ServiceLane::ui, Touches::memory, unsupported_op},
    {"tray", "set_title", ServiceLane::ui, Touches::memory, unsupported_op},
    {"tray", "set_visible", ServiceLane::ui, Touches::memory, unsupported_op},
    {"resources", "close", ServiceLane::ui, Touches::memory, unsupported_op},
};

}  // namespace

// The array has static storage, so the span stays valid for the whole run. assemble_table()
// appends this list last: if another service list holds a row for the same service and op, that
// row is found first and this one is never used.
std::span<const ServiceEntry> unsupported_service_entries() { return kEntries; }

}  // namespace shell
