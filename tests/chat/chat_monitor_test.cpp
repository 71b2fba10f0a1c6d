/*
 * Runs the chat monitor's start, stop and main-window handler against a fake window host that logs
 * builds, hides and closes and has a UI thread of its own. MonitorApp puts that host into a test
 * app before the first start, and a test then reads a copy of the log to see which pages were
 * built and whether a window is left. A close takes effect later on the UI thread, so a test that
 * expects a window to be gone settles the host before it reads the log.
 */
#include "chat/chat_monitor.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "chat/endpoints.hpp"
#include "fake_window_host.hpp"
#include "support/eventually.hpp"
#include "support/test_app.hpp"
#include "youtube/browser_user_agent.hpp"

namespace {

using namespace std::chrono_literals;

const std::string kLabel(chat::CHAT_MONITOR_LABEL);

// Runs one start on the app's run time and waits until it has ended.
void start_monitor(const shell::AppHandle& app, const std::string& video_id) {
  // get() also rethrows an exception that escaped the coroutine, so a start that throws does not
  // pass unnoticed.
  boost::asio::co_spawn(app.runtime().executor(), chat::start_chat_monitor(app, video_id), boost::asio::use_future)
      .get();
}

struct MonitorApp {
  explicit MonitorApp(std::chrono::milliseconds close_time = 0ms)
      : host(std::make_shared<test::FakeWindowHost>(close_time)) {
    // This has to come before any start: an app without windows lets a start end with nothing
    // built, as the last test here shows.
    app.core->windows = host;
  }
  shell::AppHandle handle() const { return app.handle(); }
  void start(const std::string& video_id) { start_monitor(handle(), video_id); }

  test::TestApp app;
  std::shared_ptr<test::FakeWindowHost> host;
};

TEST(ChatMonitor, StartBuildsTheHiddenWindowOnThePopOutPageWithTheHook) {
  MonitorApp monitor;
  monitor.start("dQw4w9WgXcQ");
  const auto log = monitor.host->log();
  ASSERT_TRUE(log.windows.contains(kLabel));
  const shell::WindowDefinition& window = log.windows.at(kLabel);
  EXPECT_EQ(window.page, "https://www.youtube.com/live_chat?is_popout=1&v=dQw4w9WgXcQ");
  EXPECT_EQ(window.title, "PTD Chat Monitor");
  EXPECT_TRUE(window.skip_taskbar);
  EXPECT_FALSE(window.visible);
  EXPECT_FALSE(window.decorations);
  EXPECT_EQ(window.inner_width, 1);
  EXPECT_EQ(window.inner_height, 1);
  EXPECT_EQ(window.user_agent, std::string(youtube::BROWSER_USER_AGENT));
  EXPECT_EQ(window.initialization_script, std::string(chat::chat_hook_script()));
  EXPECT_FALSE(window.throttle_when_hidden);
  EXPECT_FALSE(window.keep_window_state);
  // The first start finds no window under the label, so no close comes before the build.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"build " + kLabel, "hide " + kLabel}));
}

TEST(ChatMonitor, TheHookScriptGuardsItselfAndWrapsBothNetworkInterfaces) {
  const std::string_view script = chat::chat_hook_script();
  for (const char* piece : {"__PTD_CHAT_HOOKED__", "/get_live_chat", "chat-json-received", "handle_chat_json_response",
                            "XMLHttpRequest.prototype.open", "window.fetch"}) {
    // The script is only searched as text, not run, so a name changed in the script has to change
    // here too.
    EXPECT_NE(script.find(piece), std::string_view::npos) << piece;
  }
}

TEST(ChatMonitor, EachStartBuildsForItsVideoAndOnlyAddressesThatParse) {
  // `built` lists the pages of successful builds in order; `window_left` tells whether the label
  // still has a window once the closes are done.
  struct Case {
    std::vector<std::string> ids;
    std::vector<std::string> built;
    bool window_left;
  };
  const std::string popout = "https://www.youtube.com/live_chat?is_popout=1&v=";
  // The id goes into the address as it is. An empty one still parses, while `%zz` is no valid
  // percent escape, so that start builds nothing.
  const std::vector<Case> cases = {
      {{"a", "a"}, {popout + "a", popout + "a"}, true},
      {{""}, {popout}, true},
      {{"%zz"}, {}, false},
      {{"x", "%zz"}, {popout + "x"}, false},  // the failed start has closed the window before it
  };
  for (const auto& [ids, built, window_left] : cases) {
    MonitorApp monitor;
    for (const auto& id : ids) monitor.start(id);
    monitor.host->settle();
    const auto log = monitor.host->log();
    EXPECT_EQ(log.built_pages, built) << ids.back();
    EXPECT_EQ(log.windows.contains(kLabel), window_left) << ids.back();
  }
}

TEST(ChatMonitor, OverlappingStartsEndWithTheLatestStartsWindow) {
  MonitorApp monitor(400ms);  // the old window outlasts the restart delay
  monitor.start("first");
  const auto requests = chat::chat_monitor(monitor.handle());
  std::vector<std::thread> starts;
  // Number 1 went to `first`, so v0 to v3 become 2 to 5: the loop waits for is_latest(2) before it
  // starts v1, and ends with is_latest(5).
  std::uint64_t request = 1;
  for (const char* id : {"v0", "v1", "v2", "v3"}) {
    // `id` is copied because the loop variable changes while the thread runs. The check below is
    // an EXPECT, since an ASSERT would return with threads not yet joined, and that ends the whole
    // program.
    starts.emplace_back([&monitor, id] { monitor.start(id); });
    // Each start is numbered before the next one begins.
    EXPECT_TRUE(test::eventually([&] { return requests->is_latest(request + 1); })) << id;
    ++request;
  }
  for (auto& start : starts) start.join();
  monitor.host->settle();
  const auto log = monitor.host->log();
  ASSERT_TRUE(log.windows.contains(kLabel))
      << ::testing::PrintToString(log.built_pages) << ::testing::PrintToString(log.calls);
  EXPECT_EQ(log.windows.at(kLabel).page, chat::live_chat_popout_url("v3"));
  // How many of the earlier starts got as far as a build is left open; only the last build has to
  // be v3.
  EXPECT_EQ(log.built_pages.back(), chat::live_chat_popout_url("v3"));
}

TEST(ChatMonitor, ARestartWaitsForTheOldWindowToGo) {
  MonitorApp monitor(700ms);  // longer than the restart delay
  monitor.start("first");
  monitor.start("second");
  // No settle is needed: the fake host refuses a build while the old window still has the label,
  // so the second start must have waited out the close before it returned.
  const auto log = monitor.host->log();
  ASSERT_TRUE(log.windows.contains(kLabel));
  EXPECT_EQ(log.windows.at(kLabel).page, chat::live_chat_popout_url("second"));
}

TEST(ChatMonitor, AStopOrTheMainWindowsEndOvertakesAStartStillWaiting) {
  const std::vector<std::function<void(const shell::AppHandle&)>> overtakers = {
      [](const shell::AppHandle& app) { chat::stop_chat_monitor(app); },
      [](const shell::AppHandle& app) {
        chat::close_monitor_on_main_destroyed(app, {"main", shell::WindowEventKind::destroyed});
      },
  };
  for (const auto& overtake : overtakers) {
    MonitorApp monitor;
    monitor.start("old");
    // The UI thread waits until the overtaker has come, so the new start's
    // build cannot run before it.
    std::promise<void> overtaken;
    // share() is needed because std::function wants a copyable callable, and a std::future can
    // only be moved.
    monitor.host->on_ui_thread([held = overtaken.get_future().share()](shell::RuntimeWindows&) { held.wait(); });
    std::thread start([&monitor] { monitor.start("new"); });
    // `old` was number 1, so number 2 shows that the new start is under way. A miss must not
    // return early, because the UI thread still has to be released and `start` joined.
    EXPECT_TRUE(test::eventually([&] { return chat::chat_monitor(monitor.handle())->is_latest(2); }));
    overtake(monitor.handle());
    overtaken.set_value();
    start.join();
    monitor.host->settle();
    const auto log = monitor.host->log();
    EXPECT_FALSE(log.windows.contains(kLabel));
    EXPECT_EQ(log.built_pages, std::vector<std::string>{chat::live_chat_popout_url("old")});
  }
}

TEST(ChatMonitor, OnlyTheMainWindowsDestructionClosesTheMonitor) {
  using Kind = shell::WindowEventKind;
  // Label and kind both have to match exactly: `Main` fails on its case, and a destroyed event for
  // the monitor's own label or another window leaves the monitor open.
  const std::vector<std::pair<shell::WindowEvent, bool>> cases = {
      {{"main", Kind::destroyed}, true},          {{"main", Kind::close_requested}, false},
      {{"main", Kind::focused}, false},           {{"main", Kind::resized}, false},
      {{kLabel, Kind::destroyed}, false},         {{"Main", Kind::destroyed}, false},
      {{"automation-1", Kind::destroyed}, false},
  };
  for (const auto& [event, closes] : cases) {
    MonitorApp monitor;
    monitor.start("v");
    chat::close_monitor_on_main_destroyed(monitor.handle(), event);
    monitor.host->settle();
    EXPECT_EQ(!monitor.host->log().windows.contains(kLabel), closes) << event.label << " " << int(event.kind);
  }
}

TEST(ChatMonitor, AStopWithoutAWindowChangesNothing) {
  MonitorApp monitor;
  chat::stop_chat_monitor(monitor.handle());
  monitor.host->settle();
  // The fake host logs a close only when the label has a window, so this proves that no window was
  // touched, not that close() was never called.
  EXPECT_TRUE(monitor.host->log().calls.empty());
}

TEST(ChatMonitor, WithoutWindowsAStartEndsQuietly) {
  test::TestApp app;
  start_monitor(app.handle(), "v");
  chat::stop_chat_monitor(app.handle());
}

}  // namespace
