#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

#include "shell/services/unique_fd.hpp"

namespace shell {

// Why a file could not be opened or read.
struct FileReadError {
  std::string text;      // the system's description, or one of the refusals below
  bool refused = false;  // not a regular file, or larger than the bound
};

// Opens `path` for reading without waiting on it: O_NONBLOCK keeps the open
// of a FIFO or a device from blocking, a folder fails as "Is a directory"
// and anything else but a regular file is refused as "not a regular file".
std::expected<UniqueFd, FileReadError> open_regular_file(const std::filesystem::path& path);

// The whole content of the regular file at `path`, or "larger than N bytes"
// when it holds more than max_bytes (checked before and while reading, so a
// file that grows meanwhile is bounded too).
std::expected<std::string, FileReadError> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes);

// The same for a regular file already open for reading at `fd`, from where
// it stands; for callers that open it their own way (openat in a confined
// folder, no links followed).
std::expected<std::string, FileReadError> read_open_file(int fd, std::size_t max_bytes);

}  // namespace shell
