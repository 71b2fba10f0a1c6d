#include "shell/event_batch.hpp"

#include <utility>

#include <nlohmann/json.hpp>

namespace shell {

bool EventBatch::add(std::string_view name, std::string payload_json) {
  std::lock_guard lock(mutex_);
  events_.push_back({std::string(name), std::move(payload_json)});
  return events_.size() == 1;
}

std::vector<PendingEvent> EventBatch::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(events_, {});
}

std::chrono::milliseconds DeliveryPace::wait(Clock::time_point now) const {
  if (!last_ || now - *last_ >= period_) return std::chrono::milliseconds{0};
  // Rounded up, so the delivery never comes before the period is over.
  return std::chrono::ceil<std::chrono::milliseconds>(*last_ + period_ - now);
}

// The payload travels as a JSON string that the bridge parses: evaluated as an
// object literal, a "__proto__" key would set the prototype instead of a key.
std::string event_batch_script(const std::vector<const PendingEvent*>& events) {
  const auto append_js_string = [](std::string& out, std::string_view text) {
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  std::string script = "(() => { const deliver = globalThis.__tandrelDeliverAll; if (deliver) deliver([";
  for (const PendingEvent* event : events) {
    script += '[';
    append_js_string(script, event->name);
    script += ',';
    append_js_string(script, event->payload_json);
    script += "],";
  }
  script += "]); })();";
  return script;
}

}  // namespace shell
