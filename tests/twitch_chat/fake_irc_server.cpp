/*
 * Plays the server side of a chat connection over real loopback sockets. The listener takes a port
 * from the system, accept() wraps each incoming socket in a connection object that owns it, and
 * the reads poll before they receive so that no wait outlasts its deadline. Received bytes pile up
 * in one buffer that is never emptied, so a later read_until() also sees what earlier ones
 * returned.
 */
#include "twitch_chat/fake_irc_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace test {
namespace {

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Clamped at zero because poll() takes a negative timeout as "wait forever".
int remaining_ms(std::chrono::steady_clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

int listen_on_loopback(std::uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the system pick a free port, which getsockname() reads back below.
  sockaddr_in address = loopback(0);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
    throw std::runtime_error("fake IRC server: cannot listen");
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

FakeIrcConnection::~FakeIrcConnection() { close(); }

// Setting the descriptor to -1 makes a second call harmless, as when the destructor follows an
// explicit close.
void FakeIrcConnection::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool FakeIrcConnection::receive_some(std::chrono::steady_clock::time_point until, bool& closed) {
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, remaining_ms(until)) <= 0) return false;
  char chunk[4096];
  const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
  // Zero is an orderly end and a negative result an error such as a reset; both count as closed. A
  // timeout leaves `closed` untouched, which is how wait_closed() tells the two apart.
  if (n <= 0) {
    closed = true;
    return false;
  }
  received_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

std::optional<std::string> FakeIrcConnection::read_until(std::string_view marker, std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  bool closed = false;
  // The buffer is searched first, so a marker that already arrived needs no further read.
  while (received_.find(marker) == std::string::npos) {
    if (!receive_some(until, closed)) return std::nullopt;
  }
  return received_;
}

void FakeIrcConnection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the test process.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool FakeIrcConnection::wait_closed(std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  bool closed = false;
  while (!closed) {
    if (!receive_some(until, closed) && !closed) return false;
  }
  return true;
}

FakeIrcServer::FakeIrcServer() { fd_ = listen_on_loopback(port_); }

FakeIrcServer::~FakeIrcServer() { ::close(fd_); }

std::unique_ptr<FakeIrcConnection> FakeIrcServer::accept(std::chrono::milliseconds deadline) {
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(deadline.count())) <= 0) return nullptr;
  const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<FakeIrcConnection>(fd);
}

std::uint16_t closed_port() {
  std::uint16_t port = 0;
  ::close(listen_on_loopback(port));  // free again: connecting is refused
  return port;
}

}  // namespace test
