#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Which window's page listens to which event, so events reach only the
// pages that asked for them, and how often each listener needs a paced
// event. Any thread.
class EventRegistry {
 public:
  using Period = std::chrono::milliseconds;

  // `period`: the listener needs the event at most this often (a meter
  // that nothing on screen shows); without it, as often as it comes.
  std::uint64_t listen(const std::string& window, const std::string& event, std::optional<Period> period = {});
  void unlisten(const std::string& window, std::uint64_t id);
  bool listens(const std::string& window, const std::string& event) const;
  void forget_window(const std::string& window);

  // How far apart the deliveries of an event paced at `pace` may be: the
  // shortest period its listeners asked for, `pace` for a listener that
  // asked none or when none listens; never shorter than `pace`.
  Period delivery_period(std::string_view event, Period pace) const;

 private:
  struct Listener {
    std::string event;
    std::optional<Period> period;
  };
  mutable std::mutex mutex_;
  std::uint64_t next_id_ = 1;
  std::map<std::string, std::map<std::uint64_t, Listener>> listeners_;  // window -> id -> listener
};

}  // namespace shell
