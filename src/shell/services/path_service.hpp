#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace shell {

// The per-user folders the path service resolves by name ("appData",
// "home", "temp", ...); nothing for an unknown name.
std::optional<std::filesystem::path> base_folder(std::string_view name, std::string_view identifier);

// The application's per-user data folder (store files, window state).
std::filesystem::path app_data_folder(std::string_view identifier);

}  // namespace shell
