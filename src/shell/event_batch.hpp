#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// One event on its way to the pages: its name and its payload as JSON text.
struct PendingEvent {
  std::string name;
  std::string payload_json;
};

// Events emitted from any thread wait here until the UI thread takes them
// all at once, so a burst reaches a page as one script instead of one each.
class EventBatch {
 public:
  // Answers true when the batch was empty: the caller then schedules the one
  // take() that delivers this event and every one added before it runs.
  bool add(std::string_view name, std::string payload_json);

  // Everything added so far, oldest first; the batch is empty afterwards.
  std::vector<PendingEvent> take();

 private:
  std::mutex mutex_;
  std::vector<PendingEvent> events_;
};

// Spaces the deliveries of batches at least `period` apart, so a flood of
// events reaches a page as a few scripts a second, each with many events,
// while an event after a quiet spell goes at once. One thread only.
class DeliveryPace {
 public:
  using Clock = std::chrono::steady_clock;
  explicit DeliveryPace(std::chrono::milliseconds period) : period_(period) {}

  // How long a batch that is ready at `now` waits for its delivery.
  std::chrono::milliseconds wait(Clock::time_point now) const;
  void delivered(Clock::time_point now) { last_ = now; }

 private:
  std::chrono::milliseconds period_;
  std::optional<Clock::time_point> last_;
};

// The events in order as the JSON text [[name, payload_json], ...], which the
// page bridge hands to the page as one message; valid UTF-8 whatever the
// payloads hold.
std::string event_batch_json(const std::vector<const PendingEvent*>& events);

}  // namespace shell
