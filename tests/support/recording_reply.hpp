#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/reply.hpp"

namespace test {

// What one call was answered with.
struct Answer {
  bool ok = false;
  nlohmann::json value;
  std::string error;
  std::string text;  // the value as the page receives it, its keys in their order
};

// Records the answer of a call; wait() blocks until it came (async commands
// answer from worker threads).
class AnswerBox {
 public:
  shell::Reply reply();
  std::optional<Answer> wait(int timeout_ms = 5000);
  std::optional<Answer> peek();

 private:
  friend class RecordingSink;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::optional<Answer> answer_;
};

}  // namespace test
