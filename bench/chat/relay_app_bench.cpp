// The relay through the real app: the app's start-up, window, page and setup
// hook, with a publisher that feeds the chat as the capture does, so every
// message also goes to the page (whose bench build listens to it, as the chat
// viewer does) and to the relay clients on 127.0.0.1:4456. Prints
// "listening 4456", the template, then "loaded" once the page is up, and
// publishes on command (publish_commands.hpp).
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "chat/relay_server.hpp"
#include "core/command_router.hpp"
#include "core/setup_app.hpp"
#include "publish_commands.hpp"
#include "shell/app.hpp"
#include "shell/config/build_application_context.hpp"

int main() {
  chat::init_chat_tx();
  chat::ChatMessage message = bench::template_message();
  std::printf("listening %u\ntemplate %s\n", chat::CHAT_RELAY_PORT, chat::serialize_chat_message(message).c_str());
  std::fflush(stdout);
  shell::App app;
  app.setup([&message](const shell::AppHandle& handle) {
       auto started = core::setup_app(handle);
       // The publisher blocks on standard input; the process ends with it.
       std::thread([handle, message] { std::quick_exit(bench::serve_publish_commands(handle, message)); }).detach();
       return started;
     })
      .command_router(core::command_router);
  std::optional<shell::ApplicationContext> context;
  shell::build_application_context(shell::embedded_page_assets(), context);
  return app.run(std::move(*context));
}
