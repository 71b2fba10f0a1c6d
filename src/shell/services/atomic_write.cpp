/*
 * Replaces files by writing a temporary sibling, flushing it and renaming it over the target.
 * write_file_atomically prepares the folder and passes its open descriptor to
 * write_file_atomically_at, which does the work relative to that descriptor. The temporary name
 * carries the writer's process id, and remove_stale_temp_files reads it back to tell abandoned
 * files from those of a running process. temp_suffix and temp_file_writer must therefore agree on
 * the name format.
 */
#include "shell/services/atomic_write.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "shell/services/unique_fd.hpp"

namespace shell {
namespace {

// Call this right after the failed system call, before a close or unlink can overwrite errno.
AtomicWriteError system_error(std::string step, const std::filesystem::path& file) {
  return {std::move(step), file, std::error_code(errno, std::generic_category())};
}

constexpr std::string_view kTempMark = ".tmp-";

// For process 4321 the result looks like .tmp-4321-77. The generator is per thread, so concurrent
// writers need no lock.
std::string temp_suffix() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  return std::string(kTempMark) + std::to_string(::getpid()) + "-" + std::to_string(rng() % 1000000000);
}

// The process id of a name that temp_suffix() made, if it is one.
std::optional<pid_t> temp_file_writer(std::string_view name) {
  // The last mark counts, because the target's own name may contain one. A mark at position 0 has
  // no target name before it and is not ours.
  const std::size_t mark = name.rfind(kTempMark);
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  const std::string_view rest = name.substr(mark + kTempMark.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return std::nullopt;
  const auto digits = [](std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // At most nine digits are accepted for the process id, so the value, 999999999 at most, fits a
  // 32-bit pid_t and stol cannot overflow.
  if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)) || dash > 9) return std::nullopt;
  return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

// Signal 0 only tests for existence. EPERM means the process exists but may not be signalled by
// us, so it counts as running.
bool process_runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

std::size_t remove_stale_temp_files(int folder_fd) {
  // Opens the folder a second time because closedir closes the descriptor given to fdopendir;
  // folder_fd stays open for the caller.
  const int listing_fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0) return 0;
  DIR* listing = ::fdopendir(listing_fd);
  if (!listing) {
    ::close(listing_fd);
    return 0;
  }
  // Names are collected first, so the folder does not change while it is being listed.
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(listing)) {
    const auto writer = temp_file_writer(entry->d_name);
    // Files of this process are skipped, since another thread may still be writing one.
    if (writer && *writer != ::getpid() && !process_runs(*writer)) stale.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  std::size_t removed = 0;
  for (const std::string& name : stale) {
    struct stat info {};
    if (::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::unlinkat(folder_fd, name.c_str(), 0) == 0) ++removed;
  }
  return removed;
}

std::expected<void, std::string> write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  // A bare file name has no parent path and lands in the current folder.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return std::unexpected("cannot create " + folder.string() + ": " + ec.message());
  const UniqueFd folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder_fd) return std::unexpected(system_error("cannot open", folder).text());
  auto written = write_file_atomically_at(folder_fd.get(), path.filename().string(), bytes, path);
  if (!written) return std::unexpected(written.error().text());
  return {};
}

std::expected<void, AtomicWriteError> write_file_atomically_at(int folder_fd, const std::string& name,
                                                               std::string_view bytes,
                                                               const std::filesystem::path& shown_as,
                                                               std::optional<mode_t> mode) {
  const std::string temp = name + temp_suffix();
  const std::filesystem::path shown_temp = shown_as.string() + temp.substr(name.size());
  // O_EXCL makes an existing file or link of this name an error, and 0600 keeps the content
  // private until the final mode is set.
  const int fd = ::openat(folder_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(system_error("cannot create", shown_temp));
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    // An interrupted write is repeated, and a short one continues from the bytes already written.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const AtomicWriteError error = system_error("cannot write", shown_temp);
      ::close(fd);
      ::unlinkat(folder_fd, temp.c_str(), 0);
      return std::unexpected(error);
    }
    written += static_cast<size_t>(n);
  }
  // Unless told otherwise, keep the permissions of the file being replaced
  // (not of a link's target), or the usual 0644.
  if (!mode) {
    struct stat old {};
    const bool replacing_file =
        ::fstatat(folder_fd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    // The mask drops the file type bits: 0100640 becomes 0640.
    mode = replacing_file ? (old.st_mode & 07777) : 0644;
  }
  ::fchmod(fd, *mode);
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const AtomicWriteError error = system_error("cannot flush", shown_temp);
    ::unlinkat(folder_fd, temp.c_str(), 0);
    return std::unexpected(error);
  }
  // The rename comes after the flush, so the target name never points at content not yet flushed.
  // Both names lie in one folder, which lets the rename replace the old file in one step.
  if (::renameat(folder_fd, temp.c_str(), folder_fd, name.c_str()) != 0) {
    const AtomicWriteError error = system_error("cannot replace", shown_as);
    ::unlinkat(folder_fd, temp.c_str(), 0);
    return std::unexpected(error);
  }
  ::fsync(folder_fd);
  return {};
}

}  // namespace shell
