#include "chat/relay_server.hpp"

#include <chrono>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "chat/relay_session.hpp"

namespace chat {

namespace asio = boost::asio;
using asio::ip::tcp;

// Out of descriptors or buffers, the pending connection stays readable: the
// pause keeps the loop from spinning until the kernel has room again.
constexpr auto kAcceptRetryPause = std::chrono::milliseconds(100);

tcp::endpoint chat_relay_endpoint() { return {asio::ip::make_address_v4(CHAT_RELAY_HOST), CHAT_RELAY_PORT}; }

std::optional<tcp::acceptor> bind_chat_relay(const asio::any_io_executor& executor, const tcp::endpoint& endpoint) {
  tcp::acceptor acceptor(executor);
  boost::system::error_code ec;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return std::nullopt;
  return acceptor;
}

asio::awaitable<void> accept_chat_relay_clients(tcp::acceptor acceptor) {
  for (;;) {
    // Each connection gets its own strand; its session runs only there.
    auto [ec, socket] =
        co_await acceptor.async_accept(asio::make_strand(acceptor.get_executor()), asio::as_tuple(asio::use_awaitable));
    if (!ec) {
      serve_chat_relay_client(std::move(socket));
      continue;
    }
    if (ec == asio::error::operation_aborted || !acceptor.is_open()) co_return;
    // EMFILE, ENFILE, ENOBUFS, ECONNABORTED... pass; the listener stays.
    asio::steady_timer pause(acceptor.get_executor(), kAcceptRetryPause);
    co_await pause.async_wait(asio::as_tuple(asio::use_awaitable));
  }
}

asio::awaitable<void> run_chat_relay_server(tcp::endpoint endpoint) {
  auto acceptor = bind_chat_relay(co_await asio::this_coro::executor, endpoint);
  if (!acceptor) co_return;
  co_await accept_chat_relay_clients(std::move(*acceptor));
}

}  // namespace chat
