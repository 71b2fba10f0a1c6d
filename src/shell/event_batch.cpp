#include "shell/event_batch.hpp"

#include <utility>

#include <nlohmann/json.hpp>

namespace shell {

bool EventBatch::add(std::string_view name, std::string payload_json) {
  std::lock_guard lock(mutex_);
  events_.push_back({std::string(name), std::move(payload_json)});
  return !std::exchange(take_scheduled_, true);
}

std::vector<PendingEvent> EventBatch::take_in_turn() {
  std::lock_guard lock(mutex_);
  take_scheduled_ = !events_.empty();
  return std::exchange(events_, {});
}

std::vector<PendingEvent> EventBatch::take_between_turns() {
  std::lock_guard lock(mutex_);
  return std::exchange(events_, {});
}

std::chrono::milliseconds DeliveryPace::wait(Clock::time_point now) const {
  if (!last_ || now - *last_ >= period_) return std::chrono::milliseconds{0};
  // Rounded up, so the delivery never comes before the period is over.
  return std::chrono::ceil<std::chrono::milliseconds>(*last_ + period_ - now);
}

void PacedDelivery::add(std::string_view name, std::string payload_json, bool at_once) {
  // The first event after a quiet spell schedules its delivery; the rest
  // join it, also while it waits for its turn.
  if (!batch_.add(name, std::move(payload_json))) {
    if (at_once) schedule_.soon([this] { deliver_between_turns(); });
    return;
  }
  schedule_.soon([this, at_once] {
    const auto wait = wait_from(schedule_.now());
    if (wait.count() == 0 || at_once)
      deliver_in_turn();
    else
      schedule_.after(wait, [this] { deliver_in_turn(); });
  });
}

// A turn is still scheduled: it goes on as it would, and finds what came
// after this delivery.
void PacedDelivery::deliver_between_turns() {
  std::vector<PendingEvent> batch = batch_.take_between_turns();
  if (batch.empty()) return;
  pace_.delivered(schedule_.now());
  deliver_(batch);
}

// Each delivery looks again one period later, so the events of a stream wait
// for that turn without waking the UI thread; a turn that finds nothing ends.
void PacedDelivery::deliver_in_turn() {
  std::vector<PendingEvent> batch = batch_.take_in_turn();
  if (batch.empty()) return;
  pace_.delivered(schedule_.now());
  deliver_(batch);
  schedule_.after(wait_from(schedule_.now()), [this] { deliver_in_turn(); });
}

std::chrono::milliseconds PacedDelivery::wait_from(Clock::time_point now) {
  pace_.set_period(period_());
  return pace_.wait(now);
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
