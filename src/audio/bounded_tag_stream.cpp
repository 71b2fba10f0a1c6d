#include "audio/bounded_tag_stream.hpp"

namespace audio {

BoundedTagStream::BoundedTagStream(int fd, unsigned max_reads)
    : file_(fd, /*openReadOnly=*/true), reads_left_(max_reads) {}

TagLib::ByteVector BoundedTagStream::readBlock(unsigned long length) {
  // An empty block reads as the end of the file, which ends every search.
  if (reads_left_ == 0) return {};
  --reads_left_;
  return file_.readBlock(length);
}

}  // namespace audio
