/*
 * Computes with paths as text for the page and finds the per-user folders through GLib. Handlers
 * that build a path pass it through `normal`, which works on the text alone: it follows no links
 * and does not check that the path exists. `join` and `resolve` share `join_parts` and differ only
 * in the path they start from. `resolve_directory` starts from a folder that `base_folder` finds
 * by name.
 */
#include "shell/services/path_service.hpp"

#include <glib.h>

#include "shell/services/service_modules.hpp"

namespace fs = std::filesystem;

namespace shell {
namespace {

// The first element that is not a text, or that holds a control character, rejects the whole list.
// An empty list is accepted, and `join` then answers ".".
std::expected<std::vector<std::string>, std::string> path_list(const ArgReader& args) {
  return args.decoded(
      "paths", [](const nlohmann::ordered_json& value) -> std::expected<std::vector<std::string>, std::string> {
        if (!value.is_array())
          return std::unexpected("invalid type: " + describe_json_value(value) + ", expected a sequence");
        std::vector<std::string> parts;
        for (const auto& part : value) {
          if (!part.is_string())
            return std::unexpected("invalid type: " + describe_json_value(part) + ", expected a string");
          parts.push_back(part.get<std::string>());
          if (command::has_control_character(parts.back()))
            return std::unexpected(std::string(command::control_character_refusal()));
        }
        return parts;
      });
}

// "/a/b/../c/" becomes "/a/c/" and then, without its trailing slash, "/a/c". The size test keeps
// the root "/" from becoming empty, and an empty path is given as ".".
std::string normal(const fs::path& path) {
  std::string text = path.lexically_normal().string();
  if (text.size() > 1 && text.ends_with('/')) text.pop_back();
  return text.empty() ? "." : text;
}

// GLib returns null for a special folder that is not set up, and a path must not be built from
// null, so the home folder stands in.
fs::path user_dir(GUserDirectory which) {
  const char* dir = g_get_user_special_dir(which);
  return dir ? fs::path(dir) : fs::path(g_get_home_dir());
}

}  // namespace

fs::path app_data_folder(std::string_view identifier) { return fs::path(g_get_user_data_dir()) / identifier; }

std::optional<fs::path> base_folder(std::string_view name, std::string_view identifier) {
  if (name == "appData" || name == "appLocalData") return app_data_folder(identifier);
  if (name == "appConfig") return fs::path(g_get_user_config_dir()) / identifier;
  if (name == "appCache") return fs::path(g_get_user_cache_dir()) / identifier;
  if (name == "home") return fs::path(g_get_home_dir());
  if (name == "data" || name == "localData") return fs::path(g_get_user_data_dir());
  if (name == "config") return fs::path(g_get_user_config_dir());
  if (name == "cache") return fs::path(g_get_user_cache_dir());
  if (name == "temp") return fs::temp_directory_path();
  if (name == "audio") return user_dir(G_USER_DIRECTORY_MUSIC);
  if (name == "desktop") return user_dir(G_USER_DIRECTORY_DESKTOP);
  if (name == "document") return user_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (name == "download") return user_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (name == "picture") return user_dir(G_USER_DIRECTORY_PICTURES);
  if (name == "video") return user_dir(G_USER_DIRECTORY_VIDEOS);
  return std::nullopt;
}

namespace {

// `/=` starts over at an absolute part: "/a" then "/b" gives "/b". From a current folder of
// "/work", `resolve` with "x" and "../y" gives "/work/y".
CommandResult join_parts(ServiceArgs& args, fs::path joined) {
  TANDREL_ARG(parts, path_list(args));
  for (const auto& part : parts) joined /= part;
  return normal(joined);
}

CommandResult join(ServiceArgs& args) { return join_parts(args, fs::path()); }
CommandResult resolve(ServiceArgs& args) { return join_parts(args, fs::current_path()); }

CommandResult resolve_directory(ServiceArgs& args) {
  TANDREL_ARG(directory, args.name("directory"));
  TANDREL_ARG(sub, args.optional_name("path"));
  auto base = base_folder(directory, args.host().identifier);
  if (!base) return std::unexpected("unknown base folder `" + directory + "`");
  return normal(sub ? *base / *sub : *base);
}

CommandResult basename(ServiceArgs& args) {
  TANDREL_ARG(path, args.name("path"));
  TANDREL_ARG(ext, args.optional_name("ext"));
  const std::string whole = normal(path);
  std::string name = whole == "/" ? "" : fs::path(whole).filename().string();
  // `ext` is cut as a plain suffix, so the caller includes the dot: "b.txt" with ".txt" gives "b",
  // with "txt" it gives "b.". A name equal to `ext` is kept whole, so the result never becomes
  // empty here.
  if (ext && name.ends_with(*ext) && name.size() > ext->size()) name.resize(name.size() - ext->size());
  return name;
}

// "/a/b" gives "/a", a bare "a" gives ".", and the root is its own parent.
CommandResult dirname(ServiceArgs& args) {
  TANDREL_ARG(path, args.name("path"));
  const fs::path parent = fs::path(normal(path)).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// Answers the last extension without its dot: "a.tar.gz" gives "gz". A leading dot starts no
// extension, so ".profile" gives an empty text. The path is not normalised first, so one ending in
// a slash has no file name and also gives an empty text.
CommandResult extname(ServiceArgs& args) {
  TANDREL_ARG(path, args.name("path"));
  const std::string ext = fs::path(path).filename().extension().string();
  return ext.empty() ? std::string() : ext.substr(1);
}

CommandResult is_absolute(ServiceArgs& args) {
  TANDREL_ARG(path, args.name("path"));
  return fs::path(path).is_absolute();
}

CommandResult normalize(ServiceArgs& args) {
  TANDREL_ARG(path, args.name("path"));
  return normal(path);
}

constexpr ServiceEntry kEntries[] = {
    {"path", "basename", ServiceLane::ui, Touches::memory, basename},
    {"path", "dirname", ServiceLane::ui, Touches::memory, dirname},
    {"path", "extname", ServiceLane::ui, Touches::memory, extname},
    {"path", "is_absolute", ServiceLane::ui, Touches::memory, is_absolute},
    {"path", "join", ServiceLane::ui, Touches::memory, join},
    {"path", "normalize", ServiceLane::ui, Touches::memory, normalize},
    {"path", "resolve", ServiceLane::ui, Touches::memory, resolve},
    {"path", "resolve_directory", ServiceLane::ui, Touches::memory, resolve_directory},
};

}  // namespace

std::span<const ServiceEntry> path_service_entries() { return kEntries; }

}  // namespace shell
