#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>

namespace test {

// Runs `call` (which must own what it uses) on a thread of its own and
// answers its result, or nullopt when it has not returned within `bound`;
// the thread is then left behind, so a hang fails the test instead of
// blocking the test program.
template <class Call>
std::optional<std::invoke_result_t<Call>> returns_within(std::chrono::seconds bound, Call call) {
  using Result = std::invoke_result_t<Call>;
  auto promise = std::make_shared<std::promise<Result>>();
  auto future = promise->get_future();
  std::thread([promise, call = std::move(call)]() mutable { promise->set_value(call()); }).detach();
  if (future.wait_for(bound) != std::future_status::ready) return std::nullopt;
  return future.get();
}

// A FIFO in a temporary folder of its own. When it goes, a reader still
// stuck opening it is let go (a writer comes and leaves at once).
class TempFifo {
 public:
  explicit TempFifo(const char* name = "pipe") {
    char pattern[] = "/tmp/tandrel-fifo-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    path_ = folder_ / name;
    ::mkfifo(path_.c_str(), 0600);
  }
  ~TempFifo() {
    const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  TempFifo(const TempFifo&) = delete;
  TempFifo& operator=(const TempFifo&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
};

}  // namespace test
