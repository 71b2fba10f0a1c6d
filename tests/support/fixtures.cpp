/*
 * Reads fixture files and compares lines with snapshots, which an environment switch can have
 * rewritten. Both sides are compared as lines, and rewrite() ends each with a newline, so a
 * rewritten file reads back equal.
 */
#include "support/fixtures.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace test {
namespace {

// A final newline adds no empty line, so "one\ntwo\n" and "one\ntwo" both give two lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A missing file reads as empty, so a new snapshot compares as no lines and the switch can create
// it.
std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Only the exact value 1 turns it on; "0" does not.
bool updating_snapshots() {
  const char* value = std::getenv("TANDREL_UPDATE_SNAPSHOTS");
  return value && std::string_view(value) == "1";
}

// Beside the old file, then renamed over it, so a failed write leaves it whole.
bool rewrite(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::filesystem::path temp = file;
  temp += ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (const auto& line : lines) out << line << '\n';
    // Flushing here brings write errors to light before the rename, and the block closes the
    // stream first.
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  return !ec;
}

}  // namespace

std::filesystem::path fixture_path(std::string_view name) { return std::filesystem::path(TANDREL_FIXTURES_DIR) / name; }

std::string fixture_text(std::string_view name) { return read_file(fixture_path(name)); }

std::vector<std::string> fixture_lines(std::string_view name) { return lines_of(fixture_text(name)); }

void expect_lines_snapshot(const std::vector<std::string>& got, const std::filesystem::path& file) {
  const std::vector<std::string> expected = lines_of(read_file(file));
  if (got == expected) return;
  if (!updating_snapshots()) {
    EXPECT_EQ(got, expected) << "snapshot " << file.string() << " (TANDREL_UPDATE_SNAPSHOTS=1 rewrites it)";
    return;
  }
  if (!rewrite(file, got)) {
    ADD_FAILURE() << "cannot rewrite snapshot " << file.string();
    return;
  }
  ADD_FAILURE() << "rewrote snapshot " << file.string()
                << "; check the change and run again without TANDREL_UPDATE_SNAPSHOTS";
}

}  // namespace test
