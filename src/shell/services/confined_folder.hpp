#pragma once

#include <expected>
#include <filesystem>
#include <system_error>

#include "shell/services/unique_fd.hpp"

namespace shell {

// Opens the sub-folder `relative` (plain names, no "..") of the folder `root`
// one name at a time, refusing every step that is a symbolic link (ELOOP), so
// that nothing reached through the result lies outside the real `root`. With
// `create`, missing folders (`root` included) are made; without, a missing one
// is ENOENT.
std::expected<UniqueFd, std::error_code> open_confined_folder(const std::filesystem::path& root,
                                                              const std::filesystem::path& relative, bool create);

}  // namespace shell
