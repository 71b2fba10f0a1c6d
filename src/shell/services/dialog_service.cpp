// File dialogs and message boxes. The answer comes when the user closes the
// dialog; the UI keeps running meanwhile.
#include "shell/services/service_modules.hpp"

namespace shell {
namespace {

constexpr std::string_view kFiltersShape = "`filters` must be a list of {name, extensions}";

// A missing or null `filters` gives an empty list. One malformed entry rejects the whole list, but
// inside a good entry an extension that is not a text is just skipped: {"name": "Images",
// "extensions": ["png", 7]} gives "Images" with "png" alone.
std::expected<std::vector<FileFilter>, std::string> read_filters(const nlohmann::ordered_json& args) {
  const auto filters = args.find("filters");
  if (filters == args.end() || filters->is_null()) return std::vector<FileFilter>();
  if (!filters->is_array()) return std::unexpected(std::string(kFiltersShape));
  std::vector<FileFilter> read;
  for (const auto& filter : *filters) {
    // `value` throws on anything but an object, so `is_object` must be tested first. A missing key
    // reads as null and fails the type test like a wrong type does.
    if (!filter.is_object() || !filter.value("name", nlohmann::ordered_json()).is_string() ||
        !filter.value("extensions", nlohmann::ordered_json()).is_array()) {
      return std::unexpected(std::string(kFiltersShape));
    }
    FileFilter& one = read.emplace_back(FileFilter{filter["name"].get<std::string>(), {}});
    for (const auto& ext : filter["extensions"]) {
      if (ext.is_string()) one.extensions.push_back(ext.get<std::string>());
    }
  }
  return read;
}

// The open dialog's picks open the file-system service to those paths.
nlohmann::json picks_json(const std::optional<std::vector<std::string>>& paths, bool multiple, FsAccess* remember) {
  if (!paths) return nullptr;
  if (remember) {
    for (const std::string& path : *paths) remember->remember_pick(path);
  }
  // With `multiple` the page gets a list even for one path; without it, the first path as a plain
  // text, or null for an empty list.
  if (multiple) return *paths;
  return paths->empty() ? nlohmann::json(nullptr) : nlohmann::json(paths->front());
}

// Shared by `open` and `save`. With the real dialog it returns before the user has chosen, and the
// deferred reply carries the picks later.
CommandResult file_dialog(ServiceArgs& args, bool save) {
  TANDREL_ARG(title, args.optional_text("title"));
  TANDREL_ARG(directory, args.optional_boolean("directory"));
  TANDREL_ARG(multiple, args.optional_boolean("multiple"));
  TANDREL_ARG(default_path, args.optional_name("defaultPath"));
  const ServiceHost& host = args.host();
  if (host.dialogs->takes_test_picks()) {
    // The test names the path the user would pick; a pick that is not a
    // text opens the real dialog.
    if (auto pick = args.optional_text("testPick"); pick && *pick) {
      // As with the real dialog, a path picked for saving is not remembered.
      if (!save) host.fs_access->remember_pick(**pick);
      return **pick;
    }
  }
  TANDREL_ARG(filters, read_filters(args.call().args));
  // A save dialog ignores `directory` and `multiple`, so a save call with `multiple` true still
  // answers one text, not a list.
  FileDialogRequest request{.parent_label = args.call().window_label,
                            .save = save,
                            .directory = !save && directory.value_or(false),
                            .multiple = !save && multiple.value_or(false),
                            .title = title.value_or(save ? "Save" : "Open"),
                            .default_path = std::move(default_path),
                            .filters = std::move(filters)};
  FsAccess* remember = save ? nullptr : host.fs_access;
  // The callback can run after this function has returned, so it owns the reply and copies
  // `multiple` instead of referring to the local request. `remember` is a plain pointer: the
  // FsAccess must outlive the open dialog.
  host.dialogs->pick_files(request, [reply = args.defer(), multiple = request.multiple,
                                     remember](std::optional<std::vector<std::string>> paths) mutable {
    reply.resolve(picks_json(paths, multiple, remember));
  });
  return nullptr;
}

CommandResult open(ServiceArgs& args) { return file_dialog(args, false); }
CommandResult save(ServiceArgs& args) { return file_dialog(args, true); }

// An absent kind compares unequal to both texts, so it falls through to info, as does an unknown
// one.
MessageKind message_kind(const std::optional<std::string>& kind) {
  if (kind == "warning") return MessageKind::warning;
  if (kind == "error") return MessageKind::error;
  return MessageKind::info;
}

CommandResult message(ServiceArgs& args) {
  TANDREL_ARG(text, args.text("message"));
  TANDREL_ARG(title, args.optional_text("title"));
  TANDREL_ARG(kind, args.optional_text("kind"));
  const MessageRequest request{args.call().window_label, std::move(text), std::move(title), message_kind(kind)};
  args.host().dialogs->show_message(request,
                                    [reply = args.defer()](bool confirmed) mutable { reply.resolve(confirmed); });
  return nullptr;
}

// The dialog backend may be used on the UI thread only, so these entries must stay on the ui lane.
constexpr ServiceEntry kEntries[] = {
    {"dialog", "open", ServiceLane::ui, Touches::desktop, open},
    {"dialog", "save", ServiceLane::ui, Touches::desktop, save},
    {"dialog", "message", ServiceLane::ui, Touches::desktop, message},
};

}  // namespace

std::span<const ServiceEntry> dialog_service_entries() { return kEntries; }

}  // namespace shell
