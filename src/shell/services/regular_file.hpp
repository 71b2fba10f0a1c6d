#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

namespace shell {

// An open file descriptor, closed when dropped.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  ~FileDescriptor();

  int get() const { return fd_; }
  // Hands the descriptor over; this object no longer closes it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Why a file could not be opened or read.
struct FileReadError {
  std::string text;      // the system's description, or one of the refusals below
  bool refused = false;  // not a regular file, or larger than the bound
};

// Opens `path` for reading without waiting on it: O_NONBLOCK keeps the open
// of a FIFO or a device from blocking, a folder fails as "Is a directory"
// and anything else but a regular file is refused as "not a regular file".
std::expected<FileDescriptor, FileReadError> open_regular_file(const std::filesystem::path& path);

// The whole content of the regular file at `path`, or "larger than N bytes"
// when it holds more than max_bytes (checked before and while reading, so a
// file that grows meanwhile is bounded too).
std::expected<std::string, FileReadError> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace shell
