#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace shell {

// Which window's page listens to which event, so events reach only the
// pages that asked for them. Any thread.
class EventRegistry {
 public:
  std::uint64_t listen(const std::string& window, const std::string& event);
  void unlisten(const std::string& window, std::uint64_t id);
  bool listens(const std::string& window, const std::string& event) const;
  void forget_window(const std::string& window);

 private:
  mutable std::mutex mutex_;
  std::uint64_t next_id_ = 1;
  std::map<std::string, std::map<std::uint64_t, std::string>> listeners_;  // window -> id -> event
};

}  // namespace shell
