#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// The files below tests/fixtures, named by their path there.
std::filesystem::path fixture_path(std::string_view name);
std::string fixture_text(std::string_view name);
std::vector<std::string> fixture_lines(std::string_view name);

// Expects `got` to be the lines of the snapshot file, one line each. With
// TANDREL_UPDATE_SNAPSHOTS=1 in the environment a differing file is
// rewritten from `got` instead, and the test fails all the same, saying so:
// a run with the switch left on can never pass.
void expect_lines_snapshot(const std::vector<std::string>& got, const std::filesystem::path& file);

// The same for a snapshot below tests/fixtures.
inline void expect_fixture_snapshot(const std::vector<std::string>& got, std::string_view name) {
  expect_lines_snapshot(got, fixture_path(name));
}

}  // namespace test
