/*
 * Opens a file for reading through a stdio buffer the object owns, and measures it without moving
 * the read position.
 */
#include "audio/buffered_file.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace audio {

std::expected<std::unique_ptr<BufferedFile>, std::string> BufferedFile::open(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rbe");
  if (!file) return std::unexpected("cannot open " + path + ": " + std::strerror(errno));
  auto buffer = std::make_unique<char[]>(AUDIO_FILE_BUFFER_SIZE);
  // The buffer must be set before the first read and outlive the stream; the destructor's fclose
  // runs before buffer_ is freed.
  std::setvbuf(file, buffer.get(), _IOFBF, AUDIO_FILE_BUFFER_SIZE);
  return std::unique_ptr<BufferedFile>(new BufferedFile(file, std::move(buffer)));
}

long long BufferedFile::length() const {
  struct stat st {};
  if (fstat(fileno(file_), &st) != 0) return -1;
  return st.st_size;
}

}  // namespace audio
