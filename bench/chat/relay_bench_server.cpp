// The chat relay as the app runs it (CHAT_TX, the run time's pool, one
// session per client), on a port of the caller's choice, publishing on
// command. Driven by relay_fanout.mjs over standard input and output:
//   clients N   -> "ready" once N clients have subscribed
//   burst K     -> publishes K messages back to back, then "sent"
//   rate R K    -> publishes K messages, R per second, then "sent"
// Each message's timestamp is the monotonic clock at publishing, in ns.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "chat/chat_tx.hpp"
#include "chat/publish.hpp"
#include "chat/relay_server.hpp"
#include "chat/twitch_line.hpp"
#include "chat/utf8.hpp"
#include "shell/runtime.hpp"

namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

std::int64_t monotonic_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The recorded session's longest chat message (it has emotes), the shape of
// every message published here.
chat::ChatMessage template_message() {
  std::ifstream in(CHAT_BENCH_SESSION);
  chat::ChatMessage longest;
  for (std::string line; std::getline(in, line);) {
    auto message = chat::parse_privmsg(chat::trim_white_space_end(line));
    if (message && message->message.size() > longest.message.size()) longest = std::move(*message);
  }
  return longest;
}

}  // namespace

int main(int argc, char** argv) {
  const auto port = static_cast<std::uint16_t>(argc > 1 ? std::stoi(argv[1]) : 0);
  chat::init_chat_tx();
  shell::Runtime runtime;
  runtime.start(shell::default_worker_count());
  auto acceptor = chat::bind_chat_relay(runtime.executor(), {asio::ip::make_address_v4("127.0.0.1"), port});
  if (!acceptor) {
    std::fprintf(stderr, "relay_bench_server: cannot listen on 127.0.0.1:%u\n", port);
    return 1;
  }
  std::printf("listening %u\n", acceptor->local_endpoint().port());
  chat::ChatMessage message = template_message();
  std::printf("template %s\n", chat::serialize_chat_message(message).c_str());
  std::fflush(stdout);
  asio::co_spawn(runtime.executor(), chat::accept_chat_relay_clients(std::move(*acceptor)), asio::detached);

  const shell::AppHandle app;  // no windows: the event goes nowhere
  std::uint64_t sequence = 0;
  auto publish = [&] {
    message.id = std::to_string(sequence++);
    message.timestamp = static_cast<chat::u128>(monotonic_ns());
    chat::publish_chat_message(app, message);
  };
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream command(line);
    std::string verb;
    command >> verb;
    if (verb == "clients") {
      std::size_t n = 0;
      command >> n;
      while (chat::chat_tx()->receiver_count() < n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::printf("ready\n");
    } else if (verb == "burst") {
      std::size_t k = 0;
      command >> k;
      for (std::size_t i = 0; i < k; ++i) publish();
      std::printf("sent\n");
    } else if (verb == "rate") {
      double rate = 0;
      std::size_t k = 0;
      command >> rate >> k;
      const auto start = Clock::now();
      for (std::size_t i = 0; i < k; ++i) {
        std::this_thread::sleep_until(start + std::chrono::nanoseconds(static_cast<std::int64_t>(i * 1e9 / rate)));
        publish();
      }
      std::printf("sent\n");
    } else {
      std::fprintf(stderr, "relay_bench_server: unknown command %s\n", line.c_str());
      return 1;
    }
    std::fflush(stdout);
  }
  return 0;
}
