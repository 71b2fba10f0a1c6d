// N WebSocket clients of a chat relay on loopback, each recording how long
// every message took from its publishing (the monotonic clock in the
// message's timestamp, ns) to its arrival. Driven by relay_fanout.mjs:
//   expect K  -> "armed"; then "got SPAN_NS" once every client has K more
//                messages (SPAN_NS: first publishing to last arrival), or
//                "lost RECEIVED" when a client was cut or 30 s passed
//   report    -> "latency P50_NS P99_NS MAX_NS COUNT", and forgets them
//   tally     -> once no message arrived for 1 s: "tally CUT MIN MAX", how
//                many clients were cut and the fewest and most messages a
//                client got since the last expect or tally
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;

std::int64_t monotonic_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// What all clients count together; written from the io threads, read by main.
struct Tally {
  std::atomic<std::uint64_t> received{0};
  std::atomic<std::uint64_t> target{std::numeric_limits<std::uint64_t>::max()};
  std::atomic<std::int64_t> first_stamp{std::numeric_limits<std::int64_t>::max()};
  std::atomic<std::int64_t> last_arrival{0};
  std::atomic<int> closed{0};
  std::mutex mutex;
  std::condition_variable changed;

  void notify() {
    std::lock_guard lock(mutex);
    changed.notify_all();
  }
};

std::int64_t stamp_of(std::string_view text) {
  constexpr std::string_view kKey = "\"timestamp\":";
  const auto at = text.find(kKey);
  if (at == std::string_view::npos) return 0;
  std::int64_t value = 0;
  for (std::size_t i = at + kKey.size(); i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// One client; its handlers run one at a time (a single read outstanding).
class LoadClient {
 public:
  LoadClient(asio::io_context& io, Tally& tally) : ws_(io), tally_(tally) { latencies_.reserve(1 << 16); }

  void connect(const tcp::endpoint& relay) {
    ws_.next_layer().connect(relay);
    ws_.handshake("127.0.0.1", "/");
  }

  void start() { read(); }

  // Called by main while no message is on its way.
  std::vector<std::int64_t> take_latencies() { return std::exchange(latencies_, {}); }
  std::uint64_t take_count() { return count_.exchange(0); }
  bool cut() const { return cut_; }

 private:
  void read() {
    ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) { on_read(ec); });
  }

  void on_read(beast::error_code ec) {
    if (ec) {
      cut_ = true;
      ++tally_.closed;
      tally_.notify();
      return;
    }
    const std::int64_t now = monotonic_ns();
    const auto data = buffer_.cdata();
    const std::int64_t stamp = stamp_of({static_cast<const char*>(data.data()), data.size()});
    buffer_.consume(buffer_.size());
    latencies_.push_back(now - stamp);
    ++count_;
    tally_.last_arrival = now;
    std::int64_t first = tally_.first_stamp.load();
    while (stamp < first && !tally_.first_stamp.compare_exchange_weak(first, stamp)) {
    }
    if (++tally_.received == tally_.target.load()) tally_.notify();
    read();
  }

  websocket::stream<tcp::socket> ws_;
  beast::flat_buffer buffer_;
  std::vector<std::int64_t> latencies_;
  std::atomic<std::uint64_t> count_{0};
  std::atomic<bool> cut_{false};
  Tally& tally_;
};

std::int64_t percentile(const std::vector<std::int64_t>& sorted, double p) {
  if (sorted.empty()) return 0;
  return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: relay_load PORT CLIENTS [THREADS]\n");
    return 2;
  }
  const tcp::endpoint relay(asio::ip::make_address_v4("127.0.0.1"), static_cast<std::uint16_t>(std::stoi(argv[1])));
  const int count = std::stoi(argv[2]);
  const int threads = argc > 3 ? std::stoi(argv[3]) : 3;

  asio::io_context io;
  Tally tally;
  std::vector<std::unique_ptr<LoadClient>> clients;
  for (int i = 0; i < count; ++i) {
    clients.push_back(std::make_unique<LoadClient>(io, tally));
    clients.back()->connect(relay);
  }
  for (auto& client : clients) client->start();
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i) pool.emplace_back([&io] { io.run(); });
  std::printf("connected\n");
  std::fflush(stdout);

  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream command(line);
    std::string verb;
    command >> verb;
    if (verb == "expect") {
      std::uint64_t k = 0;
      command >> k;
      tally.received = 0;
      for (auto& client : clients) client->take_count();
      tally.first_stamp = std::numeric_limits<std::int64_t>::max();
      tally.target = k * static_cast<std::uint64_t>(count);
      std::printf("armed\n");
      std::fflush(stdout);
      std::unique_lock lock(tally.mutex);
      const bool all = tally.changed.wait_for(lock, std::chrono::seconds(30), [&] {
        return tally.received.load() >= tally.target.load() || tally.closed.load() > 0;
      });
      if (all && tally.closed.load() == 0) {
        std::printf("got %lld\n", static_cast<long long>(tally.last_arrival.load() - tally.first_stamp.load()));
      } else {
        std::printf("lost %llu\n", static_cast<unsigned long long>(tally.received.load()));
      }
    } else if (verb == "tally") {
      const auto deadline = monotonic_ns() + std::int64_t{30'000'000'000};
      std::this_thread::sleep_for(std::chrono::seconds(1));
      while (monotonic_ns() - tally.last_arrival.load() < 1'000'000'000 && monotonic_ns() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      std::uint64_t fewest = std::numeric_limits<std::uint64_t>::max();
      std::uint64_t most = 0;
      int cut = 0;
      for (auto& client : clients) {
        const std::uint64_t got = client->take_count();
        fewest = std::min(fewest, got);
        most = std::max(most, got);
        cut += client->cut() ? 1 : 0;
      }
      std::printf("tally %d %llu %llu\n", cut, static_cast<unsigned long long>(fewest),
                  static_cast<unsigned long long>(most));
    } else if (verb == "report") {
      std::vector<std::int64_t> all;
      for (auto& client : clients) {
        auto mine = client->take_latencies();
        all.insert(all.end(), mine.begin(), mine.end());
      }
      std::sort(all.begin(), all.end());
      std::printf("latency %lld %lld %lld %zu\n", static_cast<long long>(percentile(all, 0.5)),
                  static_cast<long long>(percentile(all, 0.99)), static_cast<long long>(all.empty() ? 0 : all.back()),
                  all.size());
    } else {
      std::fprintf(stderr, "relay_load: unknown command %s\n", line.c_str());
      return 1;
    }
    std::fflush(stdout);
  }
  io.stop();
  for (auto& t : pool) t.join();
  return 0;
}
