#pragma once

#include <mutex>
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

// The function body that hands each event to the page bridge in order; a
// listener that throws does not keep the later events from their pages. Its
// one argument `events` holds name, payload, name, payload... The body is the
// same text for every call, so the page compiles it once.
inline constexpr const char* kDeliverEventsBody =
    "const deliver = globalThis.__tandrelDeliver; if (!deliver) return;"
    " for (let i = 0; i + 1 < events.length; i += 2)"
    " try { deliver(events[i], events[i + 1]); } catch (error) { console.error(error); }";

// The `events` argument for kDeliverEventsBody, each text made valid UTF-8.
std::vector<std::string> deliver_events_argument(const std::vector<const PendingEvent*>& events);

}  // namespace shell
