/*
 * Hands out replies whose outcome lands in a mutex-guarded box, so a test can block in wait() or
 * glance with peek() while another thread answers. The sink holds a plain reference, so the box
 * must outlive its replies.
 */
#include "support/recording_reply.hpp"

#include <chrono>

namespace test {

class RecordingSink : public shell::ReplySink {
 public:
  explicit RecordingSink(AnswerBox& box) : box_(box) {}
  void resolve(nlohmann::ordered_json value) override {
    // The text comes from the ordered value because plain json sorts its keys.
    store(Answer{true, nlohmann::json(value), {}, value.is_binary() ? std::string() : value.dump()});
  }
  void reject(std::string text) override { store(Answer{false, nullptr, std::move(text), {}}); }

 private:
  void store(Answer answer) {
    std::lock_guard lock(box_.mutex_);
    box_.answer_ = std::move(answer);
    box_.cv_.notify_all();
  }
  AnswerBox& box_;
};

shell::Reply AnswerBox::reply() { return shell::Reply(std::make_unique<RecordingSink>(*this)); }

std::optional<Answer> AnswerBox::wait(int timeout_ms) {
  std::unique_lock lock(mutex_);
  cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return answer_.has_value(); });
  return answer_;
}

std::optional<Answer> AnswerBox::peek() {
  std::lock_guard lock(mutex_);
  return answer_;
}

}  // namespace test
