#pragma once

#include <ctime>
#include <expected>
#include <string>

namespace shell {

// Renames `name` in the open folder `folder_fd` to `name.corrupt-<UTC time>`
// (20261216T121500Z, with -2, -3... when that name is taken), so that its
// bytes are kept while a fresh file takes its place. Result: the new name.
std::expected<std::string, std::string> keep_corrupt_file_aside(int folder_fd, const std::string& name,
                                                                std::time_t now = std::time(nullptr));

}  // namespace shell
