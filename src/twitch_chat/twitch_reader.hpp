#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "shell/app_handle.hpp"

namespace twitch_chat {

// The line buffer's first capacity; a longer line grows it.
inline constexpr std::size_t READER_BUFFER_BYTES = 8192;
// A line this long without a line feed ends the reader instead of growing
// its buffer without bound.
inline constexpr std::size_t MAX_LINE_BYTES = 1 << 20;

// Where the reader connects; the commands use the chat service's IRC host.
struct IrcEndpoint {
  std::string host;
  std::uint16_t port = 0;
};

// One reader's connection and its stop signal. The reader uses the resolver
// and socket on its strand only; fire() may be called from any thread and
// aborts whatever the reader waits on (lookup, connect, write or read).
class TwitchReaderLink : public std::enable_shared_from_this<TwitchReaderLink> {
 public:
  explicit TwitchReaderLink(boost::asio::any_io_executor strand)
      : strand_(strand), resolver_(strand), socket_(strand) {}

  // Effective once; later calls do nothing.
  void fire();
  bool fired() const { return fired_.load(std::memory_order_acquire); }

  const boost::asio::any_io_executor& strand() const { return strand_; }
  boost::asio::ip::tcp::resolver& resolver() { return resolver_; }
  boost::asio::ip::tcp::socket& socket() { return socket_; }

 private:
  boost::asio::any_io_executor strand_;
  boost::asio::ip::tcp::resolver resolver_;
  boost::asio::ip::tcp::socket socket_;
  std::atomic<bool> fired_{false};
};

// "justinfan" and 10000 + (nanoseconds within the second mod 80000);
// "justinfan10000" for a clock before 1970.
std::string twitch_anon_nick(std::chrono::system_clock::time_point now);

// The one text written after connecting: capabilities, nick, join.
std::string twitch_handshake(std::string_view nick, std::string_view channel);

// Reads the channel's chat until stopped, the server closes, or the first
// error, publishing every chat line; answers PING. Runs on link->strand().
boost::asio::awaitable<void> run_twitch_chat_reader(shell::AppHandle app, IrcEndpoint server, std::string channel,
                                                    std::shared_ptr<TwitchReaderLink> link);

}  // namespace twitch_chat
