#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "shell/window_host.hpp"

namespace test {

// Windows on a fake UI thread of their own. A close takes `close_time`
// before the window is gone, as a real close goes through the event loop.
class FakeWindowHost final : public shell::WindowHost, public shell::RuntimeWindows {
 public:
  explicit FakeWindowHost(std::chrono::milliseconds close_time = std::chrono::milliseconds(0));
  ~FakeWindowHost() override;

  void on_ui_thread(std::function<void(shell::RuntimeWindows&)> request) override;
  bool exists(const std::string& label) override;
  void close(const std::string& label) override;
  void hide(const std::string& label) override;
  std::expected<void, std::string> build(const shell::WindowDefinition& definition) override;

  // Waits until the UI thread has run every request and close made so far.
  void settle();

  struct Log {
    std::map<std::string, shell::WindowDefinition> windows;
    std::vector<std::string> built_pages;  // in build order
    std::vector<std::string> calls;        // "build", "hide", "close" with the label
  };
  Log log();

 private:
  boost::asio::io_context ui_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard_{ui_.get_executor()};
  std::chrono::milliseconds close_time_;
  std::mutex mutex_;
  Log log_;
  int closing_ = 0;
  std::map<std::string, int> generation_;  // counts the windows built under each label
  std::thread thread_;
};

}  // namespace test
