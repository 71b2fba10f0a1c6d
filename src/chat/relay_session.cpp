#include "chat/relay_session.hpp"

#include <array>
#include <chrono>
#include <memory>
#include <optional>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/websocket.hpp>

#include "chat/chat_tx.hpp"

namespace chat {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;

// A loopback client completes its handshake in milliseconds; one that trickles
// its request in must not hold a socket forever.
constexpr auto kHandshakeTimeout = std::chrono::seconds(5);

// Clients have nothing to tell the relay: 4 KiB leaves room for a page's
// greeting or keep-alive text, and a client sending more is closed (1009).
constexpr std::size_t kClientMessageMax = 4096;

// Every member is touched only on the session's strand; the channel's wake-up
// is the one call from another thread, and it only posts to the strand.
class RelaySession : public std::enable_shared_from_this<RelaySession> {
 public:
  explicit RelaySession(tcp::socket socket) : strand_(socket.get_executor()), ws_(std::move(socket)) {}

  void start() { asio::dispatch(strand_, beast::bind_front_handler(&RelaySession::on_start, shared_from_this())); }

 private:
  void on_start() {
    ws_.auto_fragment(false);  // one frame per chat message
    ws_.text(true);
    ws_.read_message_max(kClientMessageMax);
    // Only the handshake (and a closing one) is timed: an idle relay client
    // gets no keep-alive, and nothing wakes at rest.
    websocket::stream_base::timeout limits{};
    limits.handshake_timeout = kHandshakeTimeout;
    limits.idle_timeout = websocket::stream_base::none();
    limits.keep_alive_pings = false;
    ws_.set_option(limits);
    ws_.async_accept(beast::bind_front_handler(&RelaySession::on_accept, shared_from_this()));
  }

  void on_accept(beast::error_code ec) {
    if (ec) return;  // not a WebSocket client: the socket closes with the session
    const ChatSender* tx = chat_tx();
    if (!tx) return;
    rx_.emplace(tx->subscribe());  // only what is published from now on
    read_next();
    send_next();
  }

  // Client data is read piece by piece into one small scratch buffer and
  // dropped, so no message is ever held whole. The layer answers ping and close
  // itself; after any read error the stream is done, so the session ends here.
  void read_next() {
    ws_.async_read_some(asio::buffer(scratch_), beast::bind_front_handler(&RelaySession::on_read, shared_from_this()));
  }

  void on_read(beast::error_code ec, std::size_t /*bytes*/) {
    if (ec) return end();
    read_next();
  }

  // Keeps exactly one write outstanding; the channel's ring is the only queue.
  void send_next() {
    if (ended_ || writing_) return;
    auto received = rx_->try_recv();
    switch (received.kind) {
      case ChatChannel::Received::Kind::value:
        writing_ = true;
        out_ = std::move(*received.value);
        ws_.async_write(asio::buffer(*out_), beast::bind_front_handler(&RelaySession::on_write, shared_from_this()));
        return;
      case ChatChannel::Received::Kind::lagged:
        return end();
      case ChatChannel::Received::Kind::empty:
        // Runs on the sending thread: hop to the strand. Only a live session
        // is woken; a finished one is not kept alive by its wake-up.
        rx_->when_ready([weak = weak_from_this()] {
          if (auto self = weak.lock()) {
            const auto strand = self->strand_;
            asio::post(strand, [self = std::move(self)] { self->send_next(); });
          }
        });
        return;
    }
  }

  void on_write(beast::error_code ec, std::size_t /*bytes*/) {
    writing_ = false;
    out_.reset();
    if (ec) return end();
    send_next();
  }

  // Drops the subscription and the connection, without a closing handshake.
  void end() {
    if (ended_) return;
    ended_ = true;
    rx_.reset();
    beast::error_code ignored;
    ws_.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
    ws_.next_layer().close(ignored);
  }

  const asio::any_io_executor strand_;  // set once; read from any thread
  websocket::stream<tcp::socket> ws_;
  std::array<char, 512> scratch_;  // client bytes land here and are forgotten
  std::optional<ChatReceiver> rx_;
  ChatText out_;  // the text being written, kept alive until the write ends
  bool writing_ = false;
  bool ended_ = false;
};

}  // namespace

void serve_chat_relay_client(tcp::socket socket) { std::make_shared<RelaySession>(std::move(socket))->start(); }

}  // namespace chat
