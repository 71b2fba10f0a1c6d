#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace test {

// A process whose executable is named "obs" (a copy of sleep), running until
// this object goes away; it is stopped by its process id.
class FakeObsProcess {
 public:
  FakeObsProcess() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tandrel-obs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    const std::filesystem::path program = folder_ / "obs";
    std::filesystem::copy_file("/bin/sleep", program);
    std::string path = program.string();
    char arg0[] = "obs";
    char arg1[] = "600";
    char* argv[] = {arg0, arg1, nullptr};
    // posix_spawn returns once the child has started the program.
    if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
      std::filesystem::remove_all(folder_);
      throw std::runtime_error("cannot start " + path);
    }
  }
  FakeObsProcess(const FakeObsProcess&) = delete;
  FakeObsProcess& operator=(const FakeObsProcess&) = delete;

  ~FakeObsProcess() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  std::filesystem::path folder_;
  pid_t pid_ = 0;
};

}  // namespace test
