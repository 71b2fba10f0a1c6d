#include "chat/chat_monitor.hpp"

#include <future>
#include <thread>

#include "chat/endpoints.hpp"
#include "shell/config/parsed_url.hpp"
#include "youtube/browser_user_agent.hpp"

namespace chat {
namespace js {
extern const std::string_view kChat_hook;
}  // namespace js

namespace {

enum class BuildOutcome { built, failed, label_taken, overtaken };

void close_monitor_window(const shell::AppHandle& app) {
  app.on_ui_thread([](shell::RuntimeWindows& windows) { windows.close(std::string(CHAT_MONITOR_LABEL)); });
}

// One attempt on the UI thread, where the check and the build cannot be
// split by another request's close.
BuildOutcome build_on_ui_thread(const shell::AppHandle& app, std::shared_ptr<ChatMonitor> monitor,
                                std::uint64_t request, std::shared_ptr<const shell::WindowDefinition> definition) {
  // Only the request holds the promise: one that is dropped answers at once.
  auto outcome = std::make_shared<std::promise<BuildOutcome>>();
  std::future<BuildOutcome> answer = outcome->get_future();
  app.on_ui_thread([outcome = std::move(outcome), monitor = std::move(monitor), request,
                    definition = std::move(definition)](shell::RuntimeWindows& windows) {
    if (!monitor->is_latest(request)) return outcome->set_value(BuildOutcome::overtaken);
    if (windows.exists(definition->label)) return outcome->set_value(BuildOutcome::label_taken);
    if (!windows.build(*definition)) return outcome->set_value(BuildOutcome::failed);
    windows.hide(definition->label);
    outcome->set_value(BuildOutcome::built);
  });
  if (answer.wait_for(MONITOR_CLOSE_BOUND) != std::future_status::ready) return BuildOutcome::failed;
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return BuildOutcome::failed;  // a core without windows dropped the request
  }
}

}  // namespace

std::string_view chat_hook_script() { return js::kChat_hook; }

shell::WindowDefinition chat_monitor_window(std::string popout_url) {
  shell::WindowDefinition window;
  window.label = std::string(CHAT_MONITOR_LABEL);
  window.create_at_start = false;
  window.page = std::move(popout_url);
  window.title = std::string(CHAT_MONITOR_TITLE);
  window.skip_taskbar = true;
  window.visible = false;
  window.decorations = false;
  window.inner_width = 1;
  window.inner_height = 1;
  window.user_agent = std::string(youtube::BROWSER_USER_AGENT);
  window.initialization_script = std::string(chat_hook_script());
  window.throttle_when_hidden = false;  // the platform's page polls by timers while never shown
  window.keep_window_state = false;     // a hidden 1 x 1 window has no place worth keeping
  return window;
}

std::shared_ptr<ChatMonitor> chat_monitor(const shell::AppHandle& app) {
  if (auto monitor = app.state<ChatMonitor>()) return monitor;
  app.manage(std::make_shared<ChatMonitor>());  // a racing first use keeps whichever came first
  return app.state<ChatMonitor>();
}

void start_chat_monitor(const shell::AppHandle& app, std::string_view video_id) {
  const std::shared_ptr<ChatMonitor> monitor = chat_monitor(app);
  const std::uint64_t request = monitor->begin_request();
  close_monitor_window(app);
  std::this_thread::sleep_for(MONITOR_RESTART_DELAY);
  std::string url = live_chat_popout_url(video_id);
  if (!shell::parse_url(url)) return;
  const auto definition = std::make_shared<const shell::WindowDefinition>(chat_monitor_window(std::move(url)));
  for (auto waited = std::chrono::milliseconds(0);; waited += MONITOR_CLOSE_POLL) {
    if (build_on_ui_thread(app, monitor, request, definition) != BuildOutcome::label_taken) return;
    if (waited >= MONITOR_CLOSE_BOUND) return;
    std::this_thread::sleep_for(MONITOR_CLOSE_POLL);
  }
}

void stop_chat_monitor(const shell::AppHandle& app) {
  chat_monitor(app)->begin_request();
  close_monitor_window(app);
}

void close_monitor_on_main_destroyed(const shell::AppHandle& app, const shell::WindowEvent& event) {
  if (event.kind != shell::WindowEventKind::destroyed || event.label != MAIN_WINDOW_LABEL) return;
  // Also overtakes a start still waiting, which would leave a window that
  // keeps the program running unseen.
  stop_chat_monitor(app);
}

}  // namespace chat
