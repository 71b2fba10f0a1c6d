/*
 * Checks that only regular files are opened and that reading one stops at a byte limit. The first
 * test runs a table of paths through read_regular_file, each under a time limit, since a FIFO or
 * an endless device could block a plain read. The second takes the descriptor from
 * open_regular_file and reads from it directly.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "shell/services/regular_file.hpp"
#include "support/hang_guard.hpp"

namespace fs = std::filesystem;

namespace {

struct Case {
  fs::path path;
  std::size_t max_bytes;
  std::optional<std::string> content;  // or the error below
  std::string error;
  // True where the file is turned down for its kind or size; false where the text is the system's
  // own error.
  bool refused = false;
};

TEST(RegularFile, ReadsWholeRegularFilesWithinTheBoundAndNothingElse) {
  const test::TempFifo fifo;
  const fs::path folder = fifo.path().parent_path();
  std::ofstream(folder / "ten.txt", std::ios::binary) << "0123456789";
  std::ofstream(folder / "empty.txt", std::ios::binary);
  // The limit is inclusive: ten bytes pass with 10 and fail with 9.
  const std::vector<Case> cases = {
      {folder / "ten.txt", 10, "0123456789", ""},
      {folder / "ten.txt", 64, "0123456789", ""},
      {folder / "empty.txt", 0, "", ""},
      {folder / "ten.txt", 9, std::nullopt, "larger than 9 bytes", true},
      // A regular file whose size says 0 but which holds more: bounded while reading.
      {"/proc/self/status", 16, std::nullopt, "larger than 16 bytes", true},
      {fifo.path(), 64, std::nullopt, "not a regular file", true},
      {"/dev/zero", 64, std::nullopt, "not a regular file", true},
      {"/dev/urandom", 64, std::nullopt, "not a regular file", true},
      {folder, 64, std::nullopt, "Is a directory"},
      {folder / "missing", 64, std::nullopt, "No such file or directory"},
  };
  for (const Case& c : cases) {
    // The case is captured by copy, so a call that hangs doesn't depend on the loop variable.
    const auto read =
        test::returns_within(std::chrono::seconds(10), [c] { return shell::read_regular_file(c.path, c.max_bytes); });
    ASSERT_TRUE(read) << c.path << " hangs";
    if (c.content) {
      ASSERT_TRUE(*read) << c.path << ": " << read->error().text;
      EXPECT_EQ(**read, *c.content);
    } else {
      ASSERT_FALSE(*read) << c.path;
      EXPECT_EQ(read->error().text, c.error) << c.path;
      EXPECT_EQ(read->error().refused, c.refused) << c.path;
    }
  }
}

TEST(RegularFile, TheOpenedDescriptorIsTheCheckedFile) {
  const test::TempFifo fifo;
  const fs::path file = fifo.path().parent_path() / "song.mp3";
  std::ofstream(file, std::ios::binary) << "ID3";
  auto opened = shell::open_regular_file(file);
  ASSERT_TRUE(opened) << opened.error().text;
  // Three bytes read into four zeroed ones leave the terminator that EXPECT_STREQ needs.
  char head[4] = {};
  EXPECT_EQ(::read(opened->get(), head, sizeof head), 3);
  EXPECT_STREQ(head, "ID3");
}

}  // namespace
