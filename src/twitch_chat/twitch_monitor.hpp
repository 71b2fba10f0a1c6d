#pragma once

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "shell/app_handle.hpp"
#include "twitch_chat/twitch_reader.hpp"

namespace twitch_chat {

inline constexpr std::chrono::milliseconds MONITOR_RESTART_DELAY{300};

// The Twitch reader's state: the number of the latest start or stop request
// and the running reader. Every request overtakes the ones before it, so at
// most one reader runs: the latest start's, none after a stop. The lock is
// held only for these short updates, never while waiting. Any thread.
class TwitchMonitor : public std::enable_shared_from_this<TwitchMonitor> {
 public:
  // A start's first step: a new request number; the running reader stops.
  std::uint64_t begin_start();

  // A start's last step, after the restart delay: starts the reader for the
  // trimmed, lower-cased channel unless a later request came or the channel
  // is blank. Answers whether a reader was started.
  bool finish_start(std::uint64_t request, std::string_view channel_name, const shell::AppHandle& app,
                    const IrcEndpoint& server);

  // A stop request: overtakes every start and stops the running reader.
  void stop();

  // The request number of the running reader, if one runs.
  std::optional<std::uint64_t> running_request() const;

 private:
  struct Running {
    std::shared_ptr<TwitchReaderLink> link;
    std::uint64_t request;
  };

  std::uint64_t overtake_locked();
  void reader_ended(std::uint64_t request);

  mutable std::mutex mutex_;
  std::uint64_t request_ = 0;
  std::optional<Running> reader_;
};

// The application's one monitor, made on first use.
std::shared_ptr<TwitchMonitor> twitch_monitor(const shell::AppHandle& app);

// Channel name as joined: Unicode white space trimmed, Unicode lower case.
std::string normalize_channel_name(std::string_view channel_name);

// The whole start: request, wait MONITOR_RESTART_DELAY, then start unless
// overtaken. Runs on the run time; the wait is a timer there.
boost::asio::awaitable<void> start_twitch_monitor(shell::AppHandle app, std::string channel_name, IrcEndpoint server);
void stop_twitch_monitor(const shell::AppHandle& app);

}  // namespace twitch_chat
