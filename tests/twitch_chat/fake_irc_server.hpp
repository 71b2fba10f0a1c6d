#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace test {

using namespace std::chrono_literals;

// One connection the reader made to the fake server: records what the reader
// sends and sends it server lines. Every wait has a deadline.
class FakeIrcConnection {
 public:
  explicit FakeIrcConnection(int fd) : fd_(fd) {}
  ~FakeIrcConnection();
  FakeIrcConnection(const FakeIrcConnection&) = delete;
  FakeIrcConnection& operator=(const FakeIrcConnection&) = delete;

  // Everything received so far once it contains `marker`; nullopt when the
  // reader closed or the deadline passed first.
  std::optional<std::string> read_until(std::string_view marker, std::chrono::milliseconds deadline = 10s);
  // Server lines as they are; a reader that is gone makes this a no-op.
  void send(std::string_view bytes);
  // True once the reader has closed its side.
  bool wait_closed(std::chrono::milliseconds deadline = 10s);
  void close();

 private:
  // Receives once; answers false on end of stream or when the deadline passes.
  bool receive_some(std::chrono::steady_clock::time_point until, bool& closed);

  int fd_;
  std::string received_;
};

// A plain-TCP IRC server on 127.0.0.1 for the reader under test.
class FakeIrcServer {
 public:
  FakeIrcServer();
  ~FakeIrcServer();
  FakeIrcServer(const FakeIrcServer&) = delete;
  FakeIrcServer& operator=(const FakeIrcServer&) = delete;

  std::uint16_t port() const { return port_; }
  // The next connection, or nullptr when none came before the deadline.
  std::unique_ptr<FakeIrcConnection> accept(std::chrono::milliseconds deadline = 10s);

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// A loopback port with nothing listening on it.
std::uint16_t closed_port();

}  // namespace test
