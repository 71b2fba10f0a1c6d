/*
 * Plays the shell's windows on one thread that runs an io_context. Requests and close timers run
 * there, while a mutex guards the log, the close count and the generations shared with the test's
 * threads. build() adds a window at once, close() only starts the timer that removes it, and
 * settle() polls until no close is pending.
 */
#include "fake_window_host.hpp"

#include <future>

#include <boost/asio/post.hpp>

namespace test {

FakeWindowHost::FakeWindowHost(std::chrono::milliseconds close_time)
    : close_time_(close_time), thread_([this] { ui_.run(); }) {}

FakeWindowHost::~FakeWindowHost() {
  // stop() makes run() return without waiting for pending close timers, so a long close time does
  // not hold up the join.
  guard_.reset();
  ui_.stop();
  thread_.join();
}

void FakeWindowHost::on_ui_thread(std::function<void(shell::RuntimeWindows&)> request) {
  boost::asio::post(ui_, [this, request = std::move(request)] { request(*this); });
}

bool FakeWindowHost::exists(const std::string& label) {
  std::lock_guard lock(mutex_);
  return log_.windows.contains(label);
}

void FakeWindowHost::close(const std::string& label) {
  std::lock_guard lock(mutex_);
  if (!log_.windows.contains(label)) return;
  log_.calls.push_back("close " + label);
  ++closing_;
  // The close belongs to this window, not to a later one with its label.
  const int window = generation_[label];
  auto timer = std::make_shared<boost::asio::steady_timer>(ui_, close_time_);
  // The handler holds the timer, which would otherwise be destroyed, and so cancelled, at the end
  // of close().
  timer->async_wait([this, timer, label, window](const boost::system::error_code&) {
    std::lock_guard lock(mutex_);
    // Two closes of window 1 start two timers. If the label is built again after the first has
    // fired, its generation is 2 and the second timer leaves the new window alone.
    if (generation_[label] == window) log_.windows.erase(label);
    --closing_;
  });
}

void FakeWindowHost::hide(const std::string& label) {
  std::lock_guard lock(mutex_);
  log_.calls.push_back("hide " + label);
}

std::expected<void, std::string> FakeWindowHost::build(const shell::WindowDefinition& definition) {
  std::lock_guard lock(mutex_);
  if (log_.windows.contains(definition.label)) return std::unexpected("label taken");
  log_.calls.push_back("build " + definition.label);
  log_.windows.emplace(definition.label, definition);
  ++generation_[definition.label];
  log_.built_pages.push_back(definition.page);
  return {};
}

void FakeWindowHost::settle() {
  for (;;) {
    std::promise<int> closing;
    auto answer = closing.get_future();
    // Posted behind the requests already queued, so their closes are counted before the count is
    // read.
    boost::asio::post(ui_, [&] {
      std::lock_guard lock(mutex_);
      closing.set_value(closing_);
    });
    if (answer.get() == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

FakeWindowHost::Log FakeWindowHost::log() {
  std::lock_guard lock(mutex_);
  return log_;
}

}  // namespace test
