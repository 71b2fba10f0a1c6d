#pragma once

#include <condition_variable>
#include <mutex>

namespace audio {

// A wake-up that one thread sends and another sleeps on; a notify sent while
// nobody sleeps is kept for the next wait.
class WakeSignal {
 public:
  void notify() {
    {
      std::lock_guard lock(mutex_);
      pending_ = true;
    }
    woken_.notify_one();
  }

  void wait() {
    std::unique_lock lock(mutex_);
    woken_.wait(lock, [this] { return pending_; });
    pending_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool pending_ = false;  // guarded by mutex_
};

}  // namespace audio
