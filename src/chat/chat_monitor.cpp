#include "chat/chat_monitor.hpp"

#include <optional>

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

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

// Hands the outcome of one build request to the start that waits for it,
// once, on the start's own executor. A request dropped unrun (a core without
// windows, a loop that ended) answers `failed`.
template <class Handler>
class OutcomeOnce {
 public:
  explicit OutcomeOnce(Handler handler) : handler_(std::move(handler)) {}
  OutcomeOnce(const OutcomeOnce&) = delete;
  OutcomeOnce& operator=(const OutcomeOnce&) = delete;
  ~OutcomeOnce() { send(BuildOutcome::failed); }

  void send(BuildOutcome outcome) {
    if (!handler_) return;
    auto executor = boost::asio::get_associated_executor(*handler_);
    boost::asio::post(executor, [handler = std::move(*handler_), outcome]() mutable { handler(outcome); });
    handler_.reset();
  }

 private:
  std::optional<Handler> handler_;
};

// One attempt on the UI thread, where the check and the build cannot be
// split by another request's close.
template <class Token>
auto async_build_on_ui_thread(const shell::AppHandle& app, std::shared_ptr<ChatMonitor> monitor, std::uint64_t request,
                              std::shared_ptr<const shell::WindowDefinition> definition, Token&& token) {
  return boost::asio::async_initiate<Token, void(BuildOutcome)>(
      [app, request](auto handler, std::shared_ptr<ChatMonitor> monitor,
                     std::shared_ptr<const shell::WindowDefinition> definition) {
        auto outcome = std::make_shared<OutcomeOnce<decltype(handler)>>(std::move(handler));
        app.on_ui_thread([outcome = std::move(outcome), monitor = std::move(monitor), request,
                          definition = std::move(definition)](shell::RuntimeWindows& windows) {
          if (!monitor->is_latest(request)) return outcome->send(BuildOutcome::overtaken);
          if (windows.exists(definition->label)) return outcome->send(BuildOutcome::label_taken);
          if (!windows.build(*definition)) return outcome->send(BuildOutcome::failed);
          windows.hide(definition->label);
          outcome->send(BuildOutcome::built);
        });
      },
      token, std::move(monitor), std::move(definition));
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

boost::asio::awaitable<void> start_chat_monitor(shell::AppHandle app, std::string video_id) {
  const std::shared_ptr<ChatMonitor> monitor = chat_monitor(app);
  const std::uint64_t request = monitor->begin_request();
  close_monitor_window(app);
  boost::asio::steady_timer pause(co_await boost::asio::this_coro::executor);
  pause.expires_after(MONITOR_RESTART_DELAY);
  co_await pause.async_wait(boost::asio::use_awaitable);
  std::string url = live_chat_popout_url(video_id);
  if (!shell::parse_url(url)) co_return;
  const auto definition = std::make_shared<const shell::WindowDefinition>(chat_monitor_window(std::move(url)));
  for (auto waited = std::chrono::milliseconds(0);; waited += MONITOR_CLOSE_POLL) {
    const BuildOutcome outcome =
        co_await async_build_on_ui_thread(app, monitor, request, definition, boost::asio::use_awaitable);
    if (outcome != BuildOutcome::label_taken || waited >= MONITOR_CLOSE_BOUND) co_return;
    pause.expires_after(MONITOR_CLOSE_POLL);
    co_await pause.async_wait(boost::asio::use_awaitable);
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
