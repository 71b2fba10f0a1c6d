/*
 * Checks the process lookup twice: against fixture folders laid out as a process tree, and against
 * the real system with a live process named obs.
 */
#include <gtest/gtest.h>

#include "platform/fake_obs_process.hpp"
#include "platform/linux/proc_process_list.hpp"

namespace {

TEST(ProcProcessList, MatchesTheExactExecutableNameOfProcessFolders) {
  struct Case {
    const char* root;
    const char* name;
    bool found;
  };
  // "ob" is a prefix of a listed name and must not match, while a longer name is found only when
  // asked for in full.
  const Case cases[] = {
      {"proc_with_obs", "obs", true},
      {"proc_with_obs", "obs-ffmpeg-mux", true},
      {"proc_with_obs", "ob", false},
      // Other cases, longer names, a non-process folder and a process without
      // a readable name do not count.
      {"proc_without_obs", "obs", false},
      {"no_such_folder", "obs", false},
  };
  for (const auto& c : cases) {
    const platform::ProcProcessList processes(std::string(FIXTURE_DIR) + "/" + c.root);
    EXPECT_EQ(processes.contains(c.name), c.found) << c.root << " " << c.name;
  }
}

TEST(ProcProcessList, FindsARunningProcessByItsExecutableName) {
  // Keeps the process running for both lookups below; it ends with the scope.
  const test::FakeObsProcess obs;
  EXPECT_TRUE(platform::ProcProcessList().contains("obs"));
  EXPECT_TRUE(platform::system_process_list()->contains("obs"));
}

}  // namespace
