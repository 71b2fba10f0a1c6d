#include "core/run.hpp"

#include <pthread.h>

#include <cstring>
#include <optional>
#include <string>

#include "audio/level_meter.hpp"
#include "audio/sound_server_latency.hpp"
#include "chat/chat_monitor.hpp"
#include "chat/chat_tx.hpp"
#include "chat/publish.hpp"
#include "core/command_router.hpp"
#include "core/setup_app.hpp"
#include "shell/app.hpp"
#include "shell/config/build_application_context.hpp"
#include "shell/fatal.hpp"

namespace core {
namespace {

// The built-in configuration is assembled on a thread of its own while the
// main thread waits: a builder that throws is reported from here as one line
// and exit code 101 without unwinding the main thread, and its fixed 8 MiB
// stack gives the builder the same room whatever the main thread's limit is.
constexpr std::size_t CONTEXT_THREAD_STACK_SIZE = 8 * 1024 * 1024;

struct ContextThread {
  std::optional<shell::ApplicationContext> context;
  std::optional<std::string> panic;
};

void* context_creation_thread(void* data) {
  auto* job = static_cast<ContextThread*>(data);
  pthread_setname_np(pthread_self(), "app-context");
  try {
    shell::build_application_context(shell::embedded_page_assets(), job->context);
  } catch (const std::exception& error) {
    job->panic = error.what();
  } catch (...) {
    job->panic = "unknown error";
  }
  return nullptr;
}

shell::ApplicationContext build_context_on_own_thread() {
  ContextThread job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, CONTEXT_THREAD_STACK_SIZE);
  pthread_t thread;
  const int error = pthread_create(&thread, &attr, context_creation_thread, &job);
  pthread_attr_destroy(&attr);
  if (error != 0) shell::fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(error));
  pthread_join(thread, nullptr);
  if (job.panic || !job.context) {
    shell::fatal("creating the generated application context panicked: " + job.panic.value_or("no context"));
  }
  return std::move(*job.context);
}

}  // namespace

void run() {
  audio::prefer_sound_server_latency();  // first: it changes the environment
  chat::init_chat_tx();
  shell::App app;
  app.on_window_event(chat::close_monitor_on_main_destroyed)
      .setup(setup_app)
      .command_router(command_router)
      .pace_event(std::string(chat::CHAT_MESSAGE_EVENT), chat::CHAT_MESSAGE_DELIVERY_PERIOD)
      .pace_event(std::string(audio::BGM_METER_EVENT), audio::METER_DELIVERY_PERIOD);
  shell::ApplicationContext context = build_context_on_own_thread();
  app.run(std::move(context));
}

}  // namespace core
