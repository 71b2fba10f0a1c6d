/*
 * Reads a regular file into memory within a byte bound. `read_regular_file` opens and checks the
 * file, then hands the descriptor to `read_open_file`, holding it open until the read is done.
 */
#include "shell/services/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace shell {
namespace {

// Call it right after the failed system call, before another can overwrite errno.
FileReadError last_error() { return {std::error_code(errno, std::generic_category()).message()}; }

FileReadError too_large(std::size_t max_bytes) { return {"larger than " + std::to_string(max_bytes) + " bytes", true}; }

}  // namespace

std::expected<UniqueFd, FileReadError> open_regular_file(const std::filesystem::path& path) {
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return std::unexpected(last_error());
  struct stat status {};
  // Checking the descriptor, not the path, ensures that the file examined is the one later read.
  if (::fstat(file.get(), &status) != 0) return std::unexpected(last_error());
  // A folder keeps the system's own words, as a plain read of it would give.
  if (S_ISDIR(status.st_mode))
    return std::unexpected(FileReadError{std::make_error_code(std::errc::is_a_directory).message()});
  if (!S_ISREG(status.st_mode)) return std::unexpected(FileReadError{"not a regular file", true});
  return file;
}

std::expected<std::string, FileReadError> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
  auto file = open_regular_file(path);
  if (!file) return std::unexpected(std::move(file).error());
  return read_open_file(file->get(), max_bytes);
}

std::expected<std::string, FileReadError> read_open_file(int fd, std::size_t max_bytes) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::unexpected(last_error());
  const auto size = static_cast<std::size_t>(status.st_size);
  if (size > max_bytes) return std::unexpected(too_large(max_bytes));

  // Sized once from fstat; one byte more than the bound tells a file that grew.
  std::string bytes(size, '\0');
  std::size_t filled = 0;
  for (;;) {
    // A full buffer must grow, since a read of zero bytes would look like the end of the file.
    // With a bound of 100 and a 100-byte file it grows to 101, and a byte landing there proves the
    // file too large.
    if (filled == bytes.size()) bytes.resize(std::min(bytes.size() + 65536, max_bytes + 1));
    const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    // A signal interrupted the read before any data came, so it is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(last_error());
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
    if (filled > max_bytes) return std::unexpected(too_large(max_bytes));
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace shell
