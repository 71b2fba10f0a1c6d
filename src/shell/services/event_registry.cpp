#include "shell/services/event_registry.hpp"

namespace shell {

std::uint64_t EventRegistry::listen(const std::string& window, const std::string& event) {
  std::lock_guard lock(mutex_);
  const std::uint64_t id = next_id_++;
  listeners_[window][id] = event;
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
  for (const auto& [id, name] : it->second) {
    if (name == event) return true;
  }
  return false;
}

void EventRegistry::forget_window(const std::string& window) {
  std::lock_guard lock(mutex_);
  listeners_.erase(window);
}

}  // namespace shell
