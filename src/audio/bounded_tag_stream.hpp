#pragma once

#include <taglib/tfilestream.h>

namespace audio {

// A read-only file stream for the tag reader that stops answering after a
// number of reads: TagLib searches a file that holds no stream where its
// format puts one block by block (1 KiB at a time) from one end to the other,
// which on a large file would hold the UI thread for seconds. A tag or a
// header is one read whatever its size, so real files stay far below it.
class BoundedTagStream final : public TagLib::IOStream {
 public:
  // Takes `fd`, open for reading; closes it when destroyed.
  BoundedTagStream(int fd, unsigned max_reads);

  TagLib::FileName name() const override { return file_.name(); }
  TagLib::ByteVector readBlock(unsigned long length) override;
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  bool readOnly() const override { return true; }
  bool isOpen() const override { return file_.isOpen(); }
  void seek(long offset, Position p) override { file_.seek(offset, p); }
  void clear() override { file_.clear(); }
  long tell() const override { return file_.tell(); }
  long length() override { return file_.length(); }
  void truncate(long) override {}

 private:
  TagLib::FileStream file_;
  unsigned reads_left_;
};

}  // namespace audio
