/*
 * A WebSocket client for tests that turns the asynchronous handshake and reads into blocking calls
 * with a deadline. run() starts one operation, drives the client's own io_context on the calling
 * thread and leaves the outcome in error_. The sends are synchronous and have no deadline.
 */
#include "chat/relay_client.hpp"

#include <algorithm>

#include <boost/beast/core/buffers_to_string.hpp>

namespace test {

namespace asio = boost::asio;
namespace beast = boost::beast;

template <class Start>
bool RelayClient::run(Start start, std::chrono::milliseconds deadline) {
  bool done = false;
  start([&](beast::error_code ec) {
    error_ = ec;
    done = true;
  });
  // run_for() leaves the context stopped once it is out of work, and without a restart the next
  // run would return at once.
  io_.restart();
  io_.run_for(deadline);
  if (!done) {
    beast::error_code ignored;
    // The pending handler refers to `done` on this stack, so closing the socket makes it finish
    // before run() returns. The connection cannot be used after a timeout.
    ws_.next_layer().close(ignored);
    io_.restart();
    io_.run();
    error_ = asio::error::timed_out;  // not the abort that the close caused
  }
  return !error_;
}

RelayClient::RelayClient(std::uint16_t port, int receive_buffer) {
  auto& socket = ws_.next_layer();
  socket.open(asio::ip::tcp::v4());
  // Set before connecting, because TCP settles its window scaling during the connection handshake.
  if (receive_buffer > 0) socket.set_option(asio::socket_base::receive_buffer_size(receive_buffer));
  socket.connect({asio::ip::make_address_v4("127.0.0.1"), port}, error_);
  if (error_) return;
  connected_ = run([&](auto done) { ws_.async_handshake("127.0.0.1", "/", done); }, std::chrono::seconds(10));
}

std::optional<RelayClient::Frame> RelayClient::read(std::chrono::milliseconds deadline) {
  buffer_.clear();
  const bool ok = run(
      [&](auto done) { ws_.async_read(buffer_, [done](beast::error_code ec, std::size_t) { done(ec); }); }, deadline);
  if (!ok) return std::nullopt;
  return Frame{beast::buffers_to_string(buffer_.data()), ws_.got_text()};
}

void RelayClient::send_text(const std::string& text) {
  ws_.text(true);
  ws_.write(asio::buffer(text));
}

void RelayClient::send_binary(const std::string& bytes) {
  ws_.binary(true);
  ws_.write(asio::buffer(bytes));
}

void RelayClient::send_fragmented(const std::string& text, std::size_t pieces) {
  ws_.text(true);
  // Rounded up: 10 bytes in 4 pieces give steps of 3, sent as 3, 3, 3 and 1, with only the last
  // marked final. `pieces` must not be zero, and an empty text sends nothing.
  const std::size_t step = (text.size() + pieces - 1) / pieces;
  for (std::size_t at = 0; at < text.size(); at += step) {
    const std::size_t size = std::min(step, text.size() - at);
    ws_.write_some(at + size == text.size(), asio::buffer(text.data() + at, size), error_);
    if (error_) return;  // the relay may close before it has read everything
  }
}

void RelayClient::ping() { ws_.ping({}); }

}  // namespace test
