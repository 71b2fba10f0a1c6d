#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include "chat/chat_tx.hpp"
#include "chat/published_messages.hpp"
#include "chat/relay_client.hpp"
#include "chat/relay_server.hpp"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

const tcp::endpoint kAnyLoopbackPort{asio::ip::make_address_v4("127.0.0.1"), 0};

const char* const kUpgradeRequest =
    "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

chat::ChatMessage message(int n) {
  chat::ChatMessage m;
  m.id = "m" + std::to_string(n);
  m.platform = "youtube";
  m.author_name = "viewer";
  m.message = "hello &lt;" + std::to_string(n) + "&gt;";
  m.timestamp = 1712345678000 + n;
  return m;
}

std::ptrdiff_t open_descriptors() { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); }

// Lowers this process's open-file limit to a few above what is open now, and
// restores it when it goes.
class DescriptorLimit {
 public:
  DescriptorLimit() {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    const auto open_now = open_descriptors();
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(open_now + 16);
    ::setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

class Relay : public ::testing::Test {
 protected:
  void SetUp() override {
    auto acceptor = chat::bind_chat_relay(app.handle().runtime().executor(), kAnyLoopbackPort);
    ASSERT_TRUE(acceptor);
    port = acceptor->local_endpoint().port();
    asio::co_spawn(app.handle().runtime().executor(), chat::accept_chat_relay_clients(std::move(*acceptor)),
                   asio::detached);
    baseline = chat::chat_tx()->receiver_count();
  }

  // Sessions subscribe after their handshake; publishing earlier reaches nobody.
  void wait_for_receivers(std::size_t n) {
    ASSERT_TRUE(test::eventually([&] { return chat::chat_tx()->receiver_count() == baseline + n; }));
  }

  void publish(int n) { chat::publish_chat_message(app.handle(), message(n)); }

  test::TestApp app;
  std::uint16_t port = 0;
  std::size_t baseline = 0;
};

TEST_F(Relay, SendsNothingOnConnectThenEachLaterMessageAsOneTextFrame) {
  publish(0);  // before the client: never delivered
  test::RelayClient client(port);
  wait_for_receivers(1);
  publish(1);
  publish(2);
  for (int n : {1, 2}) {
    const auto frame = client.read();
    ASSERT_TRUE(frame) << client.last_error().message();
    EXPECT_TRUE(frame->is_text);
    EXPECT_EQ(frame->text, chat::serialize_chat_message(message(n)));
  }
}

TEST_F(Relay, TwoClientsEachReceiveEveryMessageInOrder) {
  test::RelayClient first(port);
  test::RelayClient second(port);
  wait_for_receivers(2);
  for (int n = 0; n < 50; ++n) publish(n);
  for (auto* client : {&first, &second}) {
    for (int n = 0; n < 50; ++n) {
      const auto frame = client->read();
      ASSERT_TRUE(frame);
      EXPECT_EQ(frame->text, chat::serialize_chat_message(message(n)));
    }
  }
}

TEST_F(Relay, ClientFramesAreReadAndDropped) {
  test::RelayClient client(port);
  wait_for_receivers(1);
  client.send_text("{\"subscribe\":\"everything\"}");
  client.send_binary(std::string("\x00\x01\x02", 3));
  client.ping();
  client.send_fragmented(std::string(4096, 'k'), 4);  // the largest message a client may send
  client.send_text("again");
  publish(7);
  const auto frame = client.read();  // no answer came before the message
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->text, chat::serialize_chat_message(message(7)));
}

// Clients have nothing to say: a message past the small cap, whole or in
// pieces, ends the connection (with "message too big" when the close frame
// gets there before the reset).
TEST_F(Relay, AClientThatSendsTooMuchIsClosed) {
  const struct {
    std::size_t bytes;
    std::size_t frames;
  } cases[] = {{4097, 1}, {1024 * 1024, 1}, {6000, 3}};
  for (const auto& c : cases) {
    test::RelayClient client(port);
    ASSERT_TRUE(client.connected());
    wait_for_receivers(1);
    client.send_fragmented(std::string(c.bytes, 'x'), c.frames);
    EXPECT_FALSE(client.read()) << c.bytes << " bytes";
    EXPECT_NE(client.last_error(), asio::error::timed_out) << c.bytes << " bytes";
    wait_for_receivers(0);
  }
}

// A client that trickles its handshake in cannot hold its socket: it is cut
// long before its request could complete.
TEST_F(Relay, AHandshakeThatTricklesInIsDropped) {
  const std::string request = kUpgradeRequest;
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect({asio::ip::make_address_v4("127.0.0.1"), port});
  bool dropped = false;
  char answer = 0;
  socket.async_read_some(asio::buffer(&answer, 1), [&](boost::system::error_code ec, std::size_t) { dropped = !!ec; });
  asio::steady_timer tick(io);
  std::function<void(std::size_t)> trickle = [&](std::size_t at) {
    boost::system::error_code ignored;
    asio::write(socket, asio::buffer(&request[at], 1), ignored);
    tick.expires_after(std::chrono::milliseconds(500));  // 60 s for the whole request
    tick.async_wait([&, at](boost::system::error_code ec) {
      if (!ec && !dropped && at + 1 < request.size()) trickle(at + 1);
    });
  };
  trickle(0);
  io.run_for(std::chrono::seconds(30));
  EXPECT_TRUE(dropped);
  EXPECT_EQ(chat::chat_tx()->receiver_count(), baseline);
}

// Out of descriptors the accept fails; once they are back, the relay serves
// new clients again.
TEST_F(Relay, KeepsAcceptingAfterRunningOutOfDescriptors) {
  // One client served and gone first, its descriptors closed on both sides:
  // the run time's threads have started and the accept loop runs, so nothing
  // of the process frees a descriptor while this test holds them all.
  const auto before = open_descriptors();
  {
    test::RelayClient warm_up(port);
    wait_for_receivers(1);
  }
  wait_for_receivers(0);
  ASSERT_TRUE(test::eventually([&] { return open_descriptors() == before; }));
  asio::io_context io;
  tcp::socket starved(io);
  starved.open(tcp::v4());  // its descriptor is taken before they run out
  std::vector<int> held;
  {
    DescriptorLimit limit;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
    ASSERT_EQ(errno, EMFILE);
    // The kernel completes the connection; the relay has no descriptor for it.
    starved.connect({asio::ip::make_address_v4("127.0.0.1"), port});
    asio::write(starved, asio::buffer(std::string(kUpgradeRequest)));
    bool answered = false;
    char byte = 0;
    starved.async_read_some(asio::buffer(&byte, 1), [&](boost::system::error_code ec, std::size_t) { answered = !ec; });
    // The relay tries its accept again every 100 ms: unanswered over ten tries.
    io.run_for(std::chrono::seconds(1));
    EXPECT_FALSE(answered);
    for (int fd : held) ::close(fd);
  }
  wait_for_receivers(1);  // the connection that waited is served
  test::RelayClient client(port);
  ASSERT_TRUE(client.connected()) << client.last_error().message();
  wait_for_receivers(2);
  publish(4);
  const auto frame = client.read();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->text, chat::serialize_chat_message(message(4)));
}

TEST_F(Relay, AClientThatLeavesIsUnsubscribed) {
  {
    test::RelayClient client(port);
    wait_for_receivers(1);
  }
  wait_for_receivers(0);
}

TEST_F(Relay, AClientThatStopsReadingIsCutWhileOthersKeepReceiving) {
  test::RelayClient stalled(port, /*receive_buffer=*/4096);
  test::RelayClient reader(port);
  wait_for_receivers(2);

  // Big texts fill the stalled client's socket buffers quickly; the publisher
  // waits for the reading client so that only the stalled one falls behind.
  constexpr int kMessages = 2000;
  const std::string filler(16 * 1024, 'x');
  std::atomic<int> read_count{0};
  std::promise<bool> reader_result;
  std::thread reading([&] {
    for (int n = 0; n < kMessages; ++n) {
      const auto frame = reader.read();
      if (!frame || frame->text != std::to_string(n) + filler) return reader_result.set_value(false);
      read_count = n + 1;
    }
    reader_result.set_value(true);
  });
  for (int n = 0; n < kMessages; ++n) {
    ASSERT_TRUE(test::eventually([&] { return n - read_count < 64; }));
    chat::chat_tx()->send(std::make_shared<const std::string>(std::to_string(n) + filler));
  }
  EXPECT_TRUE(reader_result.get_future().get());
  reading.join();

  // Resuming, the stalled client gets what was already on its way, then the
  // connection ends without a closing handshake.
  int received = 0;
  while (stalled.read()) ++received;
  EXPECT_LT(received, kMessages);
  EXPECT_NE(stalled.last_error(), boost::beast::websocket::error::closed);
  EXPECT_NE(stalled.last_error(), asio::error::timed_out);

  // The reading client is still served.
  wait_for_receivers(1);
  publish(1);
  const auto frame = reader.read();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->text, chat::serialize_chat_message(message(1)));
}

TEST_F(Relay, APlainHttpRequestIsDroppedAndTheServerGoesOn) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect({asio::ip::make_address_v4("127.0.0.1"), port});
  asio::write(socket, asio::buffer(std::string("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")));
  std::string answer;
  boost::system::error_code end;
  asio::async_read(socket, asio::dynamic_buffer(answer), [&](boost::system::error_code ec, std::size_t) { end = ec; });
  io.run_for(std::chrono::seconds(10));
  EXPECT_EQ(end, asio::error::eof);  // the server closed the connection
  EXPECT_EQ(chat::chat_tx()->receiver_count(), baseline);

  test::RelayClient client(port);
  wait_for_receivers(1);
  publish(3);
  const auto frame = client.read();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->text, chat::serialize_chat_message(message(3)));
}

TEST(RelayServer, ATakenPortMeansNoRelayAndNothingElseChanges) {
  test::TestApp app;
  asio::io_context other;
  tcp::acceptor taken(other, kAnyLoopbackPort);  // another program holds the port
  std::promise<void> ended;
  asio::co_spawn(app.handle().runtime().executor(), chat::run_chat_relay_server(taken.local_endpoint()),
                 [&](std::exception_ptr) { ended.set_value(); });
  EXPECT_EQ(ended.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

  chat::publish_chat_message(app.handle(), message(1));
  EXPECT_EQ(test::published_messages(app).size(), 1u);
}

}  // namespace
