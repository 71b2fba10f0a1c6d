/*
 * Tests expect_lines_snapshot on a two-line temporary file, checking both its verdict and what it
 * leaves on disk. TearDown clears the environment switch, which would otherwise carry over into
 * later tests of the same process.
 */
#include "support/fixtures.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

class Snapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run side by side from sharing the file.
    file = std::filesystem::temp_directory_path() / ("tandrel-snapshot-" + std::to_string(::getpid()) + ".jsonl");
    std::ofstream(file) << "one\ntwo\n";
  }
  void TearDown() override {
    ::unsetenv("TANDREL_UPDATE_SNAPSHOTS");
    std::filesystem::remove(file);
  }
  std::string contents() const {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path file;
};

TEST_F(Snapshot, MatchingLinesPassWithTheSwitchOnOrOff) {
  for (const char* value : {"0", "1"}) {
    ::setenv("TANDREL_UPDATE_SNAPSHOTS", value, 1);
    test::expect_lines_snapshot({"one", "two"}, file);
    EXPECT_EQ(contents(), "one\ntwo\n") << value;
  }
}

TEST_F(Snapshot, DifferingLinesFailAndLeaveTheFileWithoutTheSwitch) {
  // The macro absorbs the expected failure and itself fails unless exactly one occurs with this
  // text.
  EXPECT_NONFATAL_FAILURE(test::expect_lines_snapshot({"one", "three"}, file), "TANDREL_UPDATE_SNAPSHOTS=1 rewrites");
  EXPECT_EQ(contents(), "one\ntwo\n");
}

TEST_F(Snapshot, TheSwitchRewritesTheFileAndStillFails) {
  ::setenv("TANDREL_UPDATE_SNAPSHOTS", "1", 1);
  EXPECT_NONFATAL_FAILURE(test::expect_lines_snapshot({"one", "three"}, file), "rewrote snapshot");
  EXPECT_EQ(contents(), "one\nthree\n");
  test::expect_lines_snapshot({"one", "three"}, file);  // the next run passes
}

}  // namespace
