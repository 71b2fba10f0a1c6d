/*
 * Keeps at most one chat reader current by numbering requests. A start takes a number and fires
 * the old reader's link, waits out the restart delay, then spawns a reader only if its number is
 * still the latest; a stop takes a number too, which voids starts still waiting. The number and
 * the running reader change together under one mutex, and a finished reader reports back with its
 * number.
 */
#include "twitch_chat/twitch_monitor.hpp"

#include <glib.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "chat/utf8.hpp"

namespace twitch_chat {

// The caller must hold mutex_. Forgetting the reader here does not destroy its link, which the
// reader's coroutine shares until it has ended.
std::uint64_t TwitchMonitor::overtake_locked() {
  ++request_;
  if (reader_) {
    reader_->link->fire();  // only posts: nothing here waits for the reader
    reader_.reset();
  }
  return request_;
}

std::uint64_t TwitchMonitor::begin_start() {
  std::lock_guard lock(mutex_);
  return overtake_locked();
}

void TwitchMonitor::stop() {
  std::lock_guard lock(mutex_);
  overtake_locked();
}

bool TwitchMonitor::finish_start(std::uint64_t request, std::string_view channel_name, const shell::AppHandle& app,
                                 const IrcEndpoint& server) {
  std::string channel = normalize_channel_name(channel_name);
  std::shared_ptr<TwitchReaderLink> link;
  {
    std::lock_guard lock(mutex_);
    // Checked under the same lock that records the new reader, so no stop can slip in between. A
    // blank channel is refused only now, after begin_start has already stopped the old reader.
    if (request != request_ || channel.empty()) return false;
    link = std::make_shared<TwitchReaderLink>(boost::asio::make_strand(app.runtime().executor()));
    reader_ = Running{link, request};
  }
  // Spawned outside the lock; a stop that came in between has already fired
  // the link, and the reader ends before connecting.
  boost::asio::co_spawn(link->strand(), run_twitch_chat_reader(app, server, std::move(channel), link),
                        [weak = weak_from_this(), request](std::exception_ptr) {
                          // The weak pointer lets the monitor be destroyed while a reader is still
                          // winding down.
                          if (auto monitor = weak.lock()) monitor->reader_ended(request);
                        });
  // True means the reader was spawned, not that it has connected.
  return true;
}

// An overtaken reader may end after its successor has been recorded; comparing the numbers keeps
// it from clearing the newer one.
void TwitchMonitor::reader_ended(std::uint64_t request) {
  std::lock_guard lock(mutex_);
  if (reader_ && reader_->request == request) reader_.reset();
}

std::optional<std::uint64_t> TwitchMonitor::running_request() const {
  std::lock_guard lock(mutex_);
  if (!reader_) return std::nullopt;
  return reader_->request;
}

std::shared_ptr<TwitchMonitor> twitch_monitor(const shell::AppHandle& app) {
  if (auto monitor = app.state<TwitchMonitor>()) return monitor;
  app.manage(std::make_shared<TwitchMonitor>());  // a racing first use keeps whichever came first
  // Reads the state back instead of returning the object just made, so racing callers all get the
  // one that was kept.
  return app.state<TwitchMonitor>();
}

std::string normalize_channel_name(std::string_view channel_name) {
  const std::string_view trimmed = chat::trim_white_space(channel_name);
  gchar* lower = g_utf8_strdown(trimmed.data(), static_cast<gssize>(trimmed.size()));
  std::string channel(lower);
  g_free(lower);
  return channel;
}

// The number is taken before the pause, which makes quick repeats collapse: of two starts 100 ms
// apart, the first wakes with 1, finds request_ at 2 and starts nothing. Arguments are taken by
// value because the coroutine outlives the call that created it.
boost::asio::awaitable<void> start_twitch_monitor(shell::AppHandle app, std::string channel_name, IrcEndpoint server) {
  const auto monitor = twitch_monitor(app);
  const std::uint64_t request = monitor->begin_start();
  boost::asio::steady_timer pause(co_await boost::asio::this_coro::executor, MONITOR_RESTART_DELAY);
  co_await pause.async_wait(boost::asio::use_awaitable);
  monitor->finish_start(request, channel_name, app, server);
}

void stop_twitch_monitor(const shell::AppHandle& app) { twitch_monitor(app)->stop(); }

}  // namespace twitch_chat
