#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/services/service_call.hpp"

namespace shell {

// The per-user folders the path service resolves by name ("appData",
// "home", "temp", ...); nothing for an unknown name.
std::optional<std::filesystem::path> base_folder(std::string_view name, std::string_view identifier);

// The application's per-user data folder (store files, window state).
std::filesystem::path app_data_folder(std::string_view identifier);

// basename, dirname, extname, is_absolute, join, normalize, resolve,
// resolve_directory. Pure path arithmetic apart from resolve's working folder.
CommandResult handle_path_call(std::string_view identifier, const ServiceCall& call);

}  // namespace shell
