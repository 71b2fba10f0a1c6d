/*
 * Runs the TaskList lookup against a shell script named tasklist and checks which image names are
 * asked for, in what order, and which output counts as a running process. The fixture makes a
 * temporary folder the whole PATH, install() writes the script there, obs_running() does the
 * lookup and runs() reads back the logged arguments. Until install() is called the folder is
 * empty, which is how a missing program is tested.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "obs/obs_helpers.hpp"
#include "platform/task_list.hpp"

namespace {

namespace fs = std::filesystem;

// What the stand-in "tasklist" does for one image name.
struct Listing {
  std::string fixture;  // file of tests/fixtures/platform/tasklist
  bool on_stderr = false;
  int exit_status = 0;
};

// A folder holding a stand-in "tasklist" is the whole PATH while a test
// runs; the stand-in logs its arguments, one run per line.
class TaskListProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tandrel-tasklist-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    folder_ = pattern;
    // Copied into a string before setenv, which may invalidate the pointer that getenv returned.
    if (const char* path = std::getenv("PATH")) saved_path_ = path;
    setenv("PATH", folder_.c_str(), 1);
  }

  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    fs::remove_all(folder_);
  }

  void install(const Listing& obs64, const Listing& obs) {
    std::ofstream script(folder_ / "tasklist");
    // The script sets a PATH of its own because cat would not be found in the test's folder.
    // printf repeats its format for each argument, so a run is logged as arguments each ending in
    // "|", and echo ends the line. "$2" is the filter that follows /FI, and it selects the reply.
    script << "#!/bin/sh\nPATH=/usr/bin:/bin\n"
           << "printf '%s|' \"$@\" >> '" << log_path().string() << "'\necho >> '" << log_path().string() << "'\n"
           << "case \"$2\" in\n"
           << "  'IMAGENAME eq obs64.exe') " << reply(obs64) << ";;\n"
           << "  'IMAGENAME eq obs.exe') " << reply(obs) << ";;\n"
           << "esac\n";
    // Closing writes out the buffered text and drops the write handle; Linux refuses to execute a
    // file that is still open for writing.
    script.close();
    fs::permissions(folder_ / "tasklist", fs::perms::owner_all);
  }

  // Gives an empty list when no log exists, since the first getline fails.
  std::vector<std::string> runs() const {
    std::ifstream log(log_path());
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }

  bool obs_running() const { return obs::any_process_running(platform::TaskList{}, platform::WINDOWS_OBS_IMAGE_NAMES); }

  fs::path folder_;

 private:
  fs::path log_path() const { return folder_ / "runs.log"; }

  // Builds the shell commands for one case branch. The output comes before the exit, so a listing
  // with status 1 still prints its fixture.
  static std::string reply(const Listing& listing) {
    std::ostringstream out;
    out << "cat '" << FIXTURE_DIR << "/tasklist/" << listing.fixture << "'" << (listing.on_stderr ? " >&2" : "")
        << "; exit " << listing.exit_status;
    return out.str();
  }

  std::string saved_path_;
};

constexpr const char* kObs64Run = "/FI|IMAGENAME eq obs64.exe|/NH|";
constexpr const char* kObsRun = "/FI|IMAGENAME eq obs.exe|/NH|";

TEST_F(TaskListProgram, ImageNamesAreTriedInOrderUntilOneIsListed) {
  struct Case {
    const char* what;
    Listing obs64;
    Listing obs;
    bool running;
    std::vector<std::string> runs;
  };
  // What counts is the name on standard output, in any letter case: a failing exit status does not
  // discard it, and the same text on standard error is not read. A match on the first name ends
  // the search, so the second run is missing from the log.
  const std::vector<Case> cases = {
      {"obs64.exe listed", {"obs64_running.txt"}, {"no_match.txt"}, true, {kObs64Run}},
      {"only obs.exe listed", {"no_match.txt"}, {"obs_running.txt"}, true, {kObs64Run, kObsRun}},
      {"neither listed", {"no_match.txt"}, {"no_match.txt"}, false, {kObs64Run, kObsRun}},
      {"upper-case listing", {"obs64_upper_case.txt"}, {"no_match.txt"}, true, {kObs64Run}},
      {"not UTF-8 around the name", {"obs64_invalid_utf8.txt"}, {"no_match.txt"}, true, {kObs64Run}},
      {"failed exit status", {"obs64_running.txt", false, 1}, {"no_match.txt"}, true, {kObs64Run}},
      {"names on standard error only",
       {"obs64_running.txt", true},
       {"obs_running.txt", true},
       false,
       {kObs64Run, kObsRun}},
  };
  for (const auto& c : cases) {
    // The script appends to its log, so runs of the previous case would otherwise be counted here.
    fs::remove(folder_ / "runs.log");
    install(c.obs64, c.obs);
    EXPECT_EQ(obs_running(), c.running) << c.what;
    EXPECT_EQ(runs(), c.runs) << c.what;
  }
}

TEST_F(TaskListProgram, AMissingProgramCountsAsNotFound) {
  EXPECT_FALSE(platform::TaskList{}.contains("obs64.exe"));
  EXPECT_FALSE(obs_running());
}

TEST_F(TaskListProgram, AProgramThatCannotStartCountsAsNotFound) {
  install({"obs64_running.txt"}, {"obs_running.txt"});
  // Takes away the execute permission that install() gave. The empty log then shows that the
  // script never ran.
  fs::permissions(folder_ / "tasklist", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(obs_running());
  EXPECT_TRUE(runs().empty());
}

}  // namespace
