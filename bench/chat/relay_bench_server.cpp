// The chat relay as the app runs it (CHAT_TX, the run time's pool, one
// session per client), on a port of the caller's choice, without windows:
// the peer of the reference server. Publishes on command (publish_commands.hpp).
#include <cstdio>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "chat/relay_server.hpp"
#include "publish_commands.hpp"
#include "shell/runtime.hpp"

int main(int argc, char** argv) {
  namespace asio = boost::asio;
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
  chat::ChatMessage message = bench::template_message();
  std::printf("template %s\n", chat::serialize_chat_message(message).c_str());
  std::fflush(stdout);
  asio::co_spawn(runtime.executor(), chat::accept_chat_relay_clients(std::move(*acceptor)), asio::detached);
  const shell::AppHandle app;  // no windows: the event goes nowhere
  return bench::serve_publish_commands(app, std::move(message));
}
