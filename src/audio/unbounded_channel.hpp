#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace audio {

// A first-in-first-out queue without a bound: any number of senders on any
// thread, one receiver that blocks until a value comes or no sender is left.
template <class T>
class UnboundedChannel {
  struct Core {
    std::mutex mutex;
    std::condition_variable ready;
    // Shared; guarded by mutex.
    std::deque<T> queue;
    size_t senders = 0;
    bool receiver_alive = true;
  };

 public:
  class Sender {
   public:
    Sender() = default;
    Sender(const Sender& other) : core_(other.core_) { attach(); }
    Sender(Sender&& other) noexcept : core_(std::move(other.core_)) {}
    Sender& operator=(Sender other) noexcept {
      std::swap(core_, other.core_);
      return *this;
    }
    ~Sender() { detach(); }

    // Queues the value without waiting; false when the receiver is gone,
    // in which case the value is dropped.
    bool send(T value) const {
      if (!core_) return false;
      {
        std::lock_guard lock(core_->mutex);
        if (!core_->receiver_alive) return false;
        core_->queue.push_back(std::move(value));
      }
      core_->ready.notify_one();
      return true;
    }

   private:
    friend class UnboundedChannel;
    explicit Sender(std::shared_ptr<Core> core) : core_(std::move(core)) { attach(); }
    void attach() {
      if (!core_) return;
      std::lock_guard lock(core_->mutex);
      ++core_->senders;
    }
    void detach() {
      if (!core_) return;
      bool last;
      {
        std::lock_guard lock(core_->mutex);
        last = --core_->senders == 0;
      }
      if (last) core_->ready.notify_all();
      core_.reset();
    }
    std::shared_ptr<Core> core_;
  };

  class Receiver {
   public:
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&&) = delete;
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() {
      if (!core_) return;
      std::lock_guard lock(core_->mutex);
      core_->receiver_alive = false;
      core_->queue.clear();
    }

    // The next value in order of sending; nullopt once the queue is empty
    // and no sender is left.
    std::optional<T> recv() {
      std::unique_lock lock(core_->mutex);
      core_->ready.wait(lock, [this] { return !core_->queue.empty() || core_->senders == 0; });
      return pop(lock);
    }

    // As recv(), but also nullopt when nothing came within `timeout`;
    // senders_left() tells the two apart.
    std::optional<T> recv_for(std::chrono::milliseconds timeout) {
      std::unique_lock lock(core_->mutex);
      core_->ready.wait_for(lock, timeout, [this] { return !core_->queue.empty() || core_->senders == 0; });
      return pop(lock);
    }

    bool senders_left() const {
      std::lock_guard lock(core_->mutex);
      return core_->senders > 0;
    }

   private:
    friend class UnboundedChannel;
    explicit Receiver(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    std::optional<T> pop(std::unique_lock<std::mutex>&) {
      if (core_->queue.empty()) return std::nullopt;
      T value = std::move(core_->queue.front());
      core_->queue.pop_front();
      return value;
    }
    std::shared_ptr<Core> core_;
  };

  static std::pair<Sender, Receiver> create() {
    auto core = std::make_shared<Core>();
    return {Sender(core), Receiver(core)};
  }
};

}  // namespace audio
