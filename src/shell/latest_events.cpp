/*
 * Keeps one waiting payload per event under a mutex: offer stores or replaces it, take removes it.
 */
#include "shell/latest_events.hpp"

#include <utility>

namespace shell {

bool LatestEvents::offer(std::string_view event, std::string payload) {
  std::lock_guard lock(mutex_);
  auto [it, inserted] = waiting_.try_emplace(std::string(event), std::move(payload));
  // try_emplace leaves its argument unmoved when the key exists, so the payload is still whole
  // here.
  if (!inserted) it->second = std::move(payload);
  return inserted;
}

std::optional<std::string> LatestEvents::take(std::string_view event) {
  std::lock_guard lock(mutex_);
  const auto it = waiting_.find(std::string(event));
  if (it == waiting_.end()) return std::nullopt;
  std::string payload = std::move(it->second);
  waiting_.erase(it);
  return payload;
}

}  // namespace shell
