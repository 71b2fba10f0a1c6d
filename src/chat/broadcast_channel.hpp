#pragma once

#include <bit>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace chat {

// A bounded broadcast channel: every receiver that exists when a value is
// sent gets it, in order. The ring keeps the last `capacity` values (rounded
// up to a power of two); a receiver that falls further behind has lagged and
// is told how many values it missed. Senders never block.
template <class T>
class BroadcastChannel {
  struct Shared {
    explicit Shared(std::size_t capacity) : ring(std::bit_ceil(capacity < 1 ? std::size_t{1} : capacity)) {}
    std::mutex mutex;
    std::vector<std::optional<T>> ring;  // value `n` sits at n & (size - 1)
    std::uint64_t tail = 0;              // sequence number of the next value sent
    std::size_t receivers = 0;
    std::vector<std::function<void()>> waiters;  // one-shot wake-ups
  };

 public:
  struct Received {
    enum class Kind { value, lagged, empty } kind = Kind::empty;
    std::optional<T> value;
    std::uint64_t missed = 0;
  };

  class Receiver {
   public:
    Receiver(Receiver&& other) noexcept : shared_(std::move(other.shared_)), next_(other.next_) {}
    Receiver& operator=(Receiver&&) = delete;
    ~Receiver() {
      if (!shared_) return;
      std::lock_guard lock(shared_->mutex);
      --shared_->receivers;
    }

    // The next value, a lag report, or empty when nothing new was sent.
    Received try_recv() {
      std::lock_guard lock(shared_->mutex);
      const std::uint64_t capacity = shared_->ring.size();
      if (next_ == shared_->tail) return {};
      if (shared_->tail - next_ > capacity) {
        const std::uint64_t oldest = shared_->tail - capacity;
        Received lag{Received::Kind::lagged, std::nullopt, oldest - next_};
        next_ = oldest;
        return lag;
      }
      const std::optional<T>& slot = shared_->ring[next_ & (capacity - 1)];
      ++next_;
      return Received{Received::Kind::value, slot, 0};
    }

    // Calls `wake` once, from the sending thread (or at once from this one),
    // when a value may be waiting. The callback must not block.
    void when_ready(std::function<void()> wake) {
      {
        std::lock_guard lock(shared_->mutex);
        if (next_ == shared_->tail) {
          shared_->waiters.push_back(std::move(wake));
          return;
        }
      }
      wake();
    }

   private:
    friend class BroadcastChannel;
    Receiver(std::shared_ptr<Shared> shared, std::uint64_t next) : shared_(std::move(shared)), next_(next) {}
    std::shared_ptr<Shared> shared_;
    std::uint64_t next_;
  };

  class Sender {
   public:
    // Sends to every current receiver and answers how many there are; with
    // none the value is handed back and nothing is stored.
    std::expected<std::size_t, T> send(T value) const {
      std::vector<std::function<void()>> wake;
      std::size_t receivers = 0;
      {
        std::lock_guard lock(shared_->mutex);
        receivers = shared_->receivers;
        if (receivers == 0) return std::unexpected(std::move(value));
        shared_->ring[shared_->tail & (shared_->ring.size() - 1)] = std::move(value);
        ++shared_->tail;
        wake.swap(shared_->waiters);
      }
      for (auto& w : wake) w();
      return receivers;
    }

    // A receiver that gets only what is sent from now on.
    Receiver subscribe() const {
      std::lock_guard lock(shared_->mutex);
      ++shared_->receivers;
      return Receiver(shared_, shared_->tail);
    }

    std::size_t capacity() const { return shared_->ring.size(); }

    // How many receivers exist right now.
    std::size_t receiver_count() const {
      std::lock_guard lock(shared_->mutex);
      return shared_->receivers;
    }

   private:
    friend class BroadcastChannel;
    explicit Sender(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    std::shared_ptr<Shared> shared_;
  };

  // A new channel's sending and receiving ends.
  static std::pair<Sender, Receiver> create(std::size_t capacity) {
    auto shared = std::make_shared<Shared>(capacity);
    Sender sender(shared);
    Receiver receiver = sender.subscribe();
    return {std::move(sender), std::move(receiver)};
  }
};

}  // namespace chat
