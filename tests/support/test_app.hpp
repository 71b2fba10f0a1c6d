#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/app_handle.hpp"

namespace test {

struct EmittedEvent {
  std::string name;
  nlohmann::json payload;
  std::string payload_text;  // exactly as the app handed it over
};

// Records every event the app emits.
class RecordingEvents : public shell::EventSink {
 public:
  void emit_to_all(std::string_view event, std::string payload_json) override;
  std::vector<EmittedEvent> events();

 private:
  std::mutex mutex_;
  std::vector<EmittedEvent> events_;
};

// An application core without windows: recorded events and a running pool.
struct TestApp {
  TestApp();
  std::shared_ptr<RecordingEvents> events;
  std::shared_ptr<shell::AppCore> core;
  shell::AppHandle handle() const { return shell::AppHandle(core); }
};

}  // namespace test
