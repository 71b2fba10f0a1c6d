#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
  // Answers true when no take is scheduled: the caller then schedules the
  // one that delivers this event and every one added before it runs.
  bool add(std::string_view name, std::string payload_json);

  // Everything added so far, oldest first; the batch is empty afterwards.
  // When there was something the caller schedules the next take itself, so
  // adds meanwhile schedule nothing; an empty answer ends the turns.
  std::vector<PendingEvent> take_in_turn();

  // Everything added so far, taken between two turns: the turn scheduled
  // stays scheduled.
  std::vector<PendingEvent> take_between_turns();

 private:
  std::mutex mutex_;
  std::vector<PendingEvent> events_;  // guarded by mutex_
  bool take_scheduled_ = false;       // guarded by mutex_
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
  void set_period(std::chrono::milliseconds period) { period_ = period; }

 private:
  std::chrono::milliseconds period_;
  std::optional<Clock::time_point> last_;
};

// Events from any thread on their way to the pages, delivered in batches at
// most one per period: the first event after a quiet spell goes at once, a
// steady stream (the music meter's 60 frames a second, a chat flood) goes as
// one batch per period holding every event since the last, oldest first.
// While a stream flows, the UI thread wakes once per period, not per event.
class PacedDelivery {
 public:
  using Clock = DeliveryPace::Clock;
  // How the batches reach the UI thread and the clock they are paced by.
  struct Schedule {
    std::function<void(std::function<void()>)> soon;                              // any thread
    std::function<void(std::chrono::milliseconds, std::function<void()>)> after;  // UI thread
    std::function<Clock::time_point()> now;
  };
  using Deliver = std::function<void(const std::vector<PendingEvent>& batch)>;  // runs on the UI thread
  // The period in force, asked before each wait; runs on the UI thread.
  using Period = std::function<std::chrono::milliseconds()>;

  PacedDelivery(Period period, Schedule schedule, Deliver deliver)
      : period_(std::move(period)), schedule_(std::move(schedule)), deliver_(std::move(deliver)), pace_(period_()) {}
  PacedDelivery(std::chrono::milliseconds period, Schedule schedule, Deliver deliver)
      : PacedDelivery([period] { return period; }, std::move(schedule), std::move(deliver)) {}

  // Any thread. `at_once`: this event and all before it go now, without
  // waiting for their turn (the end of a stream, which a page acts on).
  void add(std::string_view name, std::string payload_json, bool at_once = false);

 private:
  void deliver_in_turn();                                      // UI thread
  void deliver_between_turns();                                // UI thread
  std::chrono::milliseconds wait_from(Clock::time_point now);  // UI thread

  // Set once.
  Period period_;
  Schedule schedule_;
  Deliver deliver_;
  // Any thread.
  EventBatch batch_;
  // UI thread only.
  DeliveryPace pace_;
};

// The events in order as the JSON text [[name, payload_json], ...], which the
// page bridge hands to the page as one message; valid UTF-8 whatever the
// payloads hold.
std::string event_batch_json(const std::vector<const PendingEvent*>& events);

}  // namespace shell
