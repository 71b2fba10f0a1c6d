/*
 * Keeps each window's listeners by id in one map, guarded by one mutex that every method holds for
 * its whole run. The id `listen` returns is what `unlisten` needs, together with the same window.
 * `forget_window` drops all of a window's listeners at once.
 */
#include "shell/services/event_registry.hpp"

#include <algorithm>

namespace shell {

std::uint64_t EventRegistry::listen(const std::string& window, const std::string& event, std::optional<Period> period) {
  std::lock_guard lock(mutex_);
  const std::uint64_t id = next_id_++;
  listeners_[window][id] = {event, period};
  return id;
}

void EventRegistry::unlisten(const std::string& window, std::uint64_t id) {
  std::lock_guard lock(mutex_);
  if (auto it = listeners_.find(window); it != listeners_.end()) it->second.erase(id);
}

bool EventRegistry::listens(const std::string& window, const std::string& event) const {
  std::lock_guard lock(mutex_);
  const auto it = listeners_.find(window);
  if (it == listeners_.end()) return false;
  for (const auto& [id, listener] : it->second) {
    if (listener.event == event) return true;
  }
  return false;
}

void EventRegistry::forget_window(const std::string& window) {
  std::lock_guard lock(mutex_);
  listeners_.erase(window);
}

EventRegistry::Period EventRegistry::delivery_period(std::string_view event, Period pace) const {
  std::lock_guard lock(mutex_);
  std::optional<Period> shortest;
  for (const auto& [window, listeners] : listeners_) {
    for (const auto& [id, listener] : listeners) {
      if (listener.event != event) continue;
      // Raising each period to at least `pace` keeps the result from falling below it. With a pace
      // of 50, listeners asking 20 and 200 count as 50 and 200, giving 50.
      const Period wanted = std::max(pace, listener.period.value_or(pace));
      shortest = std::min(shortest.value_or(wanted), wanted);
    }
  }
  return shortest.value_or(pace);
}

}  // namespace shell
