#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace shell {

// The newest payload of each event that waits for the UI thread: a stream of
// frames of which only the latest matters (the music meter's) keeps at most
// one delivery pending per event, however late the UI thread is.
class LatestEvents {
 public:
  // Any thread. Keeps `payload` as the newest of `event`, replacing one not
  // yet taken; true when no delivery is pending, so the caller schedules one.
  bool offer(std::string_view event, std::string payload);
  // The delivery's thread: the newest payload, after which the next offer
  // schedules again; nullopt when there is none.
  std::optional<std::string> take(std::string_view event);

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::string> waiting_;  // guarded by mutex_
};

}  // namespace shell
