#pragma once

#include <cstdint>
#include <optional>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace chat {

// The relay listens on IPv4 loopback only, one port above OBS's WebSocket.
inline constexpr const char* CHAT_RELAY_HOST = "127.0.0.1";
inline constexpr std::uint16_t CHAT_RELAY_PORT = 4456;
boost::asio::ip::tcp::endpoint chat_relay_endpoint();

// The relay's listener, or nullopt when the address is taken or missing.
std::optional<boost::asio::ip::tcp::acceptor> bind_chat_relay(const boost::asio::any_io_executor& executor,
                                                              const boost::asio::ip::tcp::endpoint& endpoint);

// Accepts clients, each into its own session, until the acceptor is closed; a
// failed accept (no descriptor left, a connection reset early) is retried after
// a short pause. Running sessions outlive the loop.
boost::asio::awaitable<void> accept_chat_relay_clients(boost::asio::ip::tcp::acceptor acceptor);

// Binds, then accepts. Ends silently when binding fails: no relay this run.
boost::asio::awaitable<void> run_chat_relay_server(boost::asio::ip::tcp::endpoint endpoint);

}  // namespace chat
