#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace shell {

// Replaces `path` with `bytes` so that a reader (or a crash) sees either the
// old or the new content: temp file in the same folder, fsync, rename, and
// fsync of the folder.
std::expected<void, std::string> write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace shell
