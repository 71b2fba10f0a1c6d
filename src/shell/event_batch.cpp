#include "shell/event_batch.hpp"

#include <utility>

#include "text/utf8_lossy.hpp"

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

std::vector<std::string> deliver_events_argument(const std::vector<const PendingEvent*>& events) {
  std::vector<std::string> texts;
  texts.reserve(events.size() * 2);
  for (const PendingEvent* event : events) {
    texts.push_back(text::utf8_lossy(event->name));
    texts.push_back(text::utf8_lossy(event->payload_json));
  }
  return texts;
}

}  // namespace shell
