/*
 * Runs a small HTTP or HTTPS server on loopback and lets a test choose what happens to each
 * request. The constructor binds a port and starts a thread on the io_context, where accept_loop
 * spawns one session per connection. A session does the TLS handshake if a context is set, then
 * serve reads a single request, records it, calls the handler and acts on the kind of Answer. The
 * recorded requests are shared with the test's thread under a mutex, while the handler, TLS
 * context and port are fixed before the thread starts.
 */
#include "loopback_http_server.hpp"

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

namespace ytest {
namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;

// Compares exactly, so the name must be given in lower case, as serve stores it. The first of
// several equal names wins, and a missing header gives the same empty string as a header with no
// value.
std::string SeenRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return value;
  }
  return {};
}

Answer page(std::string body, unsigned status) {
  return Answer{Answer::Kind::respond, status, {{"Content-Type", "text/html; charset=utf-8"}}, std::move(body)};
}

Answer redirect_to(std::string location, unsigned status) {
  return Answer{Answer::Kind::respond, status, {{"Location", std::move(location)}}, "moved"};
}

Answer of_kind(Answer::Kind kind) {
  Answer answer;
  answer.kind = kind;
  return answer;
}

struct LoopbackHttpServer::Impl {
  // Runs on the server thread.
  template <class Stream>
  asio::awaitable<void> serve(Stream& stream);
  asio::awaitable<void> session(tcp::socket socket);
  asio::awaitable<void> accept_loop();

  // Set once before the thread starts.
  Handler handler;
  std::optional<asio::ssl::context> tls;
  asio::io_context io;
  // Built from io, so it must stay declared after it: members are constructed in this order and
  // destroyed in reverse.
  tcp::acceptor acceptor{io};
  unsigned short port = 0;
  std::thread thread;

  // Shared with the test's thread.
  mutable std::mutex mutex;
  std::vector<SeenRequest> seen;
};

namespace {

// Suspends only its own coroutine, so other connections are still served. The hour need not run
// out, because stopping the io_context ends the thread's run with the timer pending.
asio::awaitable<void> stay_silent() {
  asio::steady_timer timer(co_await asio::this_coro::executor, std::chrono::hours(1));
  co_await timer.async_wait(asio::use_awaitable);
}

}  // namespace

template <class Stream>
asio::awaitable<void> LoopbackHttpServer::Impl::serve(Stream& stream) {
  boost::beast::flat_buffer buffer;
  http::request<http::string_body> request;
  co_await http::async_read(stream, buffer, request, asio::use_awaitable);

  SeenRequest seen_request{std::string(request.target()), {}};
  for (const auto& field : request) {
    std::string name(field.name_string());
    // Goes through unsigned char because std::tolower is undefined for negative values other than
    // EOF.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    seen_request.headers.emplace_back(std::move(name), std::string(field.value()));
  }
  {
    // The request is recorded before any reply is written, so a client that has its answer will
    // find it in requests(). The lock ends before the handler runs, which lets a handler call
    // requests() without deadlock.
    std::lock_guard lock(mutex);
    seen.push_back(seen_request);
  }
  const Answer answer = handler(seen_request);

  switch (answer.kind) {
    case Answer::Kind::respond: {
      // 11 is how Beast writes HTTP/1.1. Below, set replaces a field of the same name, so the last
      // duplicate in answer.headers wins.
      http::response<http::string_body> response(static_cast<http::status>(answer.status), 11);
      for (const auto& [name, value] : answer.headers) response.set(name, value);
      response.set(http::field::connection, "close");
      response.body() = answer.body;
      // Derives Content-Length from the body, so it must follow the assignment of the body.
      response.prepare_payload();
      co_await http::async_write(stream, response, asio::use_awaitable);
      break;
    }
    case Answer::Kind::never_answer:
      co_await stay_silent();
      break;
    case Answer::Kind::stall_after_headers: {
      // Promises 100000 bytes but sends just the 6 of "<html>", which leaves the client waiting
      // for the rest.
      const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n\r\n<html>";
      co_await asio::async_write(stream, asio::buffer(head), asio::use_awaitable);
      co_await stay_silent();
      break;
    }
    case Answer::Kind::endless_body: {
      // With neither a length nor chunked encoding, the body lasts until the connection closes, so
      // the client cannot tell how much is to come.
      const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n";
      co_await asio::async_write(stream, asio::buffer(head), asio::use_awaitable);
      const std::string chunk(64 * 1024, 'x');
      // Left by exception: once the client is gone a write fails, and session catches the error.
      for (;;) co_await asio::async_write(stream, asio::buffer(chunk), asio::use_awaitable);
    }
    case Answer::Kind::trickle_body: {
      // Slow enough to hold a transfer for minutes, fast enough to pass a stall bound.
      const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n";
      co_await asio::async_write(stream, asio::buffer(head), asio::use_awaitable);
      asio::steady_timer pause(co_await asio::this_coro::executor);
      for (;;) {
        pause.expires_after(std::chrono::milliseconds(500));
        co_await pause.async_wait(asio::use_awaitable);
        co_await asio::async_write(stream, asio::buffer(" ", 1), asio::use_awaitable);
      }
    }
  }
}

asio::awaitable<void> LoopbackHttpServer::Impl::session(tcp::socket socket) {
  try {
    if (tls) {
      asio::ssl::stream<tcp::socket> stream(std::move(socket), *tls);
      co_await stream.async_handshake(asio::ssl::stream_base::server, asio::use_awaitable);
      co_await serve(stream);
    } else {
      co_await serve(socket);
    }
  } catch (const std::exception&) {
    // The client left or failed its handshake; the test looks at its side.
  }
}

asio::awaitable<void> LoopbackHttpServer::Impl::accept_loop() {
  for (;;) {
    tcp::socket socket = co_await acceptor.async_accept(asio::use_awaitable);
    // Spawned rather than awaited, so a connection kept silent does not hold up the next accept.
    asio::co_spawn(io, session(std::move(socket)), asio::detached);
  }
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, const ServerIdentity* identity)
    : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  if (identity) {
    impl_->tls.emplace(asio::ssl::context::tls_server);
    impl_->tls->use_certificate_chain(asio::buffer(identity->certificate_pem));
    impl_->tls->use_private_key(asio::buffer(identity->private_key_pem), asio::ssl::context::pem);
  }
  // Port 0 asks the system for a free port. The real number is known after bind, when
  // local_endpoint is read.
  const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(endpoint.protocol());
  impl_->acceptor.bind(endpoint);
  // Listening starts before the constructor returns, so a client may connect at once and wait in
  // the backlog until the thread accepts it.
  impl_->acceptor.listen();
  impl_->port = impl_->acceptor.local_endpoint().port();
  asio::co_spawn(impl_->io, impl_->accept_loop(), asio::detached);
  impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Must come before join: accept_loop keeps an accept pending, so run would not return by itself.
  // Joining here also ends the thread before the Impl it points to is destroyed.
  impl_->io.stop();
  impl_->thread.join();
}

std::string LoopbackHttpServer::url(std::string_view path) const {
  return std::string(impl_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port) + std::string(path);
}

std::vector<SeenRequest> LoopbackHttpServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->seen;
}

}  // namespace ytest
