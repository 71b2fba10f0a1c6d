#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace shell {

// The step of an atomic write that failed, the file it named (the temp file
// or the target) and the system's reason.
struct AtomicWriteError {
  std::string step;  // "cannot create", "cannot write", "cannot flush", "cannot replace"
  std::filesystem::path file;
  std::error_code cause;

  // "{step} {file}: {reason}"
  std::string text() const { return step + " " + file.string() + ": " + cause.message(); }
};

// Replaces `path` with `bytes` so that a reader (or a crash) sees either the
// old or the new content: temp file in the same folder, fsync, rename, and
// fsync of the folder.
std::expected<void, std::string> write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// The same inside an open folder: the temp file and the rename stay in
// `folder_fd` whatever links lie on the folder's path, and a link named
// `name` is replaced, never followed. `shown_as` names the file in errors.
// The new file gets `mode`, or else the permissions of the file it replaces
// (0644 for a new one). Every failure removes the temporary file.
std::expected<void, AtomicWriteError> write_file_atomically_at(int folder_fd, const std::string& name,
                                                               std::string_view bytes,
                                                               const std::filesystem::path& shown_as,
                                                               std::optional<mode_t> mode = std::nullopt);

// Removes from `folder_fd` the temporary files that a writer of another
// process, killed before its rename, left behind ("<name>.tmp-<pid>-<n>" of
// a process that no longer runs). Returns how many it removed.
std::size_t remove_stale_temp_files(int folder_fd);

}  // namespace shell
