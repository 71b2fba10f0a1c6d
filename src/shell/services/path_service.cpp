#include "shell/services/path_service.hpp"

#include <glib.h>

namespace fs = std::filesystem;

namespace shell {
namespace {

std::expected<std::vector<std::string>, std::string> path_list(const ArgReader& args) {
  return args.decoded("paths", [](const nlohmann::json& value) -> std::expected<std::vector<std::string>, std::string> {
    if (!value.is_array())
      return std::unexpected("invalid type: " + describe_json_value(value) + ", expected a sequence");
    std::vector<std::string> parts;
    for (const auto& part : value) {
      if (!part.is_string())
        return std::unexpected("invalid type: " + describe_json_value(part) + ", expected a string");
      parts.push_back(part.get<std::string>());
    }
    return parts;
  });
}

std::string normal(const fs::path& path) {
  std::string text = path.lexically_normal().string();
  if (text.size() > 1 && text.ends_with('/')) text.pop_back();
  return text.empty() ? "." : text;
}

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

CommandResult handle_path_call(std::string_view identifier, const ServiceCall& call) {
  const ArgReader args = call.reader();
  const std::string& op = call.op;
  if (op == "join" || op == "resolve") {
    TANDREL_ARG(parts, path_list(args));
    fs::path joined = op == "resolve" ? fs::current_path() : fs::path();
    for (const auto& part : parts) joined /= part;
    return normal(joined);
  }
  if (op == "resolve_directory") {
    TANDREL_ARG(directory, args.text("directory"));
    TANDREL_ARG(sub, args.optional_text("path"));
    auto base = base_folder(directory, identifier);
    if (!base) return std::unexpected("unknown base folder `" + directory + "`");
    return normal(sub ? *base / *sub : *base);
  }
  TANDREL_ARG(text, args.text("path"));
  const fs::path path(text);
  if (op == "basename") {
    TANDREL_ARG(ext, args.optional_text("ext"));
    std::string name = normal(path) == "/" ? "" : fs::path(normal(path)).filename().string();
    if (ext && name.ends_with(*ext) && name.size() > ext->size()) name.resize(name.size() - ext->size());
    return name;
  }
  if (op == "dirname") {
    const fs::path parent = fs::path(normal(path)).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
  }
  if (op == "extname") {
    const std::string ext = path.filename().extension().string();
    return ext.empty() ? std::string() : ext.substr(1);
  }
  if (op == "is_absolute") return path.is_absolute();
  if (op == "normalize") return normal(path);
  return std::unexpected(not_supported(call));
}

}  // namespace shell
