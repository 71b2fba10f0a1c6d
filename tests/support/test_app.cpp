/*
 * Stores emitted events in arrival order under a mutex and hands out copies, so a test can inspect
 * them while the app still emits.
 */
#include "support/test_app.hpp"

namespace test {

void RecordingEvents::emit_to_all(std::string_view event, std::string payload_json) {
  std::lock_guard lock(mutex_);
  // Parsed before the string is moved away below.
  nlohmann::json payload = nlohmann::json::parse(payload_json);
  events_.push_back({std::string(event), std::move(payload), std::move(payload_json)});
}

std::vector<EmittedEvent> RecordingEvents::events() {
  std::lock_guard lock(mutex_);
  return events_;
}

TestApp::TestApp() : events(std::make_shared<RecordingEvents>()), core(std::make_shared<shell::AppCore>(events)) {
  core->runtime.start(2);
}

}  // namespace test
