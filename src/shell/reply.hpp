#pragma once

#include <expected>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace shell {

// Where the answer of one page call goes. Implementations may be called from
// any thread and hop to the UI thread themselves.
class ReplySink {
 public:
  virtual ~ReplySink() = default;
  virtual void resolve(nlohmann::ordered_json value) = 0;
  virtual void reject(std::string text) = 0;
};

// Answers one page call exactly once. A reply dropped unanswered rejects the
// call, so a page promise never hangs.
class Reply {
 public:
  Reply() = default;
  explicit Reply(std::unique_ptr<ReplySink> sink) : sink_(std::move(sink)) {}
  Reply(Reply&&) noexcept = default;
  Reply& operator=(Reply&& other) noexcept {
    if (this != &other) {
      drop();
      sink_ = std::move(other.sink_);
    }
    return *this;
  }
  ~Reply() { drop(); }

  void resolve(nlohmann::ordered_json value) {
    if (auto sink = std::move(sink_)) sink->resolve(std::move(value));
  }
  void reject(std::string text) {
    if (auto sink = std::move(sink_)) sink->reject(std::move(text));
  }
  // The result's JSON, or its error text as a rejection.
  template <class Json>
  void answer(std::expected<Json, std::string> result) {
    if (result)
      resolve(std::move(*result));
    else
      reject(std::move(result).error());
  }
  bool pending() const { return sink_ != nullptr; }

 private:
  void drop() {
    if (sink_) reject("the call was dropped without an answer");
  }
  std::unique_ptr<ReplySink> sink_;
};

}  // namespace shell
