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

// Each payload travels as a JSON string that the bridge parses: evaluated as
// an object literal, a "__proto__" key would set the prototype instead of a
// key. Text that is not UTF-8 is replaced, so the whole is valid UTF-8.
std::string event_batch_json(const std::vector<const PendingEvent*>& events) {
  nlohmann::json batch = nlohmann::json::array();
  for (const PendingEvent* event : events) batch.push_back({event->name, event->payload_json});
  return batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace shell
