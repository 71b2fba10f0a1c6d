#pragma once

#include <cstddef>
#include <cstdio>
#include <expected>
#include <memory>
#include <string>

namespace audio {

// The buffered reader between the file and the decoder.
inline constexpr size_t AUDIO_FILE_BUFFER_SIZE = 8192;

// A file opened for reading through a buffer of AUDIO_FILE_BUFFER_SIZE bytes.
// Opened on the player thread, then read by one thread at a time.
class BufferedFile {
 public:
  static std::expected<std::unique_ptr<BufferedFile>, std::string> open(const std::string& path);
  ~BufferedFile() { std::fclose(file_); }
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  size_t read(void* out, size_t bytes) { return std::fread(out, 1, bytes, file_); }
  // Like fseeko: 0 on success.
  int seek(long long offset, int whence) { return fseeko(file_, offset, whence); }
  long long tell() { return ftello(file_); }
  long long length() const;

 private:
  BufferedFile(FILE* file, std::unique_ptr<char[]> buffer) : file_(file), buffer_(std::move(buffer)) {}
  FILE* file_;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace audio
