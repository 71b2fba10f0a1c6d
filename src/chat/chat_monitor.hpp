#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "shell/acl/grant_authority.hpp"
#include "shell/app.hpp"
#include "shell/app_handle.hpp"
#include "shell/config/window_definition.hpp"

namespace chat {

// The label the remote pages' grants name.
inline constexpr std::string_view CHAT_MONITOR_LABEL = shell::REMOTE_CHAT_WINDOW;
inline constexpr std::string_view MAIN_WINDOW_LABEL = "main";
inline constexpr std::string_view CHAT_MONITOR_TITLE = "PTD Chat Monitor";
inline constexpr std::chrono::milliseconds MONITOR_RESTART_DELAY{300};
// A closing window may outlast the restart delay; the start looks again this
// often, and gives up after the bound (the UI loop has stopped answering).
inline constexpr std::chrono::milliseconds MONITOR_CLOSE_POLL{50};
inline constexpr std::chrono::milliseconds MONITOR_CLOSE_BOUND{5000};

// The hook script injected into every document of the monitor window.
std::string_view chat_hook_script();

// The hidden window on the live-chat pop-out page at `popout_url`.
shell::WindowDefinition chat_monitor_window(std::string popout_url);

// Numbers the start and stop requests: only the latest one may build a
// window, so overlapping starts end with the latest start's window, and a
// stop (or the main window's end) overtakes a start still waiting. Any thread.
class ChatMonitor {
 public:
  std::uint64_t begin_request() {
    std::lock_guard lock(mutex_);
    return ++request_;
  }
  bool is_latest(std::uint64_t request) const {
    std::lock_guard lock(mutex_);
    return request == request_;
  }

 private:
  mutable std::mutex mutex_;
  std::uint64_t request_ = 0;
};

// The application's one monitor state, made on first use.
std::shared_ptr<ChatMonitor> chat_monitor(const shell::AppHandle& app);

// Closes the running monitor window, waits MONITOR_RESTART_DELAY and builds
// the window for `video_id` unless a later request came. A start that cannot
// build is dropped without a word. Runs on the run time; its waits are timers
// there, so no thread is held while it waits.
boost::asio::awaitable<void> start_chat_monitor(shell::AppHandle app, std::string video_id);

// Closes the running monitor window, if any; answers at once.
void stop_chat_monitor(const shell::AppHandle& app);

// The application's window-event hook: the monitor goes with the main
// window. Runs on the UI thread.
void close_monitor_on_main_destroyed(const shell::AppHandle& app, const shell::WindowEvent& event);

}  // namespace chat
