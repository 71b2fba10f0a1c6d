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

// The script that hands each event to the page bridge in order; a listener
// that throws does not keep the later events from their pages.
std::string event_batch_script(const std::vector<const PendingEvent*>& events);

}  // namespace shell
