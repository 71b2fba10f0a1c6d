#pragma once

// The publishing side of the relay benchmarks, driven over standard input
// and output by relay_fanout.mjs and relay_app.mjs:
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

#include "chat/chat_tx.hpp"
#include "chat/publish.hpp"
#include "chat/twitch_line.hpp"
#include "chat/utf8.hpp"

namespace bench {

// The recorded session's longest chat message (it has emotes), the shape of
// every message published.
inline chat::ChatMessage template_message() {
  std::ifstream in(CHAT_BENCH_SESSION);
  chat::ChatMessage longest;
  for (std::string line; std::getline(in, line);) {
    auto message = chat::parse_privmsg(chat::trim_white_space_end(line));
    if (message && message->message.size() > longest.message.size()) longest = std::move(*message);
  }
  return longest;
}

// Publishes through `app` as the chat capture does; answers the exit code.
inline int serve_publish_commands(const shell::AppHandle& app, chat::ChatMessage message) {
  using Clock = std::chrono::steady_clock;
  std::uint64_t sequence = 0;
  auto publish = [&] {
    message.id = std::to_string(sequence++);
    message.timestamp = static_cast<chat::u128>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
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
      std::fprintf(stderr, "relay bench: unknown command %s\n", line.c_str());
      return 1;
    }
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace bench
