#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

namespace test {

// A WebSocket client of the relay with its own io_context; every wait has a
// deadline so that a broken relay fails the test instead of hanging it.
class RelayClient {
 public:
  struct Frame {
    std::string text;
    bool is_text = false;
  };

  // Connects and completes the handshake (see connected()); receive_buffer > 0
  // shrinks the socket's receive buffer first (to make a client that stops
  // reading fill up).
  explicit RelayClient(std::uint16_t port, int receive_buffer = 0);
  bool connected() const { return connected_; }

  // The next message, or the error that ended the connection.
  std::optional<Frame> read(std::chrono::milliseconds deadline = std::chrono::seconds(10));
  boost::beast::error_code last_error() const { return error_; }

  void send_text(const std::string& text);
  void send_binary(const std::string& bytes);
  // One text message sent as `pieces` frames of about equal size; stops at a
  // write error (see last_error()).
  void send_fragmented(const std::string& text, std::size_t pieces);
  void ping();

 private:
  template <class Start>
  bool run(Start start, std::chrono::milliseconds deadline);

  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_{io_};
  boost::beast::flat_buffer buffer_;
  boost::beast::error_code error_;
  bool connected_ = false;
};

}  // namespace test
