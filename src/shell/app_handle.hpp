#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "shell/runtime.hpp"

namespace shell {

// Delivers native events to the pages; implemented by the window backend.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // Hands one event to every window's page. Callable from any thread.
  virtual void emit_to_all(std::string_view event, std::string payload_json) = 0;
};

// The shared application core that every handle points at.
struct AppCore {
  explicit AppCore(std::shared_ptr<EventSink> events) : events(std::move(events)) {}

  std::shared_ptr<EventSink> events;
  Runtime runtime;
  std::mutex states_mutex;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states;
};

// A cheap, copyable handle to the running application: events, typed shared
// state and the asynchronous run time. Usable from any thread.
class AppHandle {
 public:
  AppHandle() = default;
  explicit AppHandle(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

  // Serialises once and emits to every window.
  void emit(std::string_view event, const nlohmann::json& payload) const {
    if (core_ && core_->events) core_->events->emit_to_all(event, payload.dump());
  }

  // Registers the one shared value of type T; a second registration of the
  // same type is refused (returns false), the first stays.
  template <class T>
  bool manage(std::shared_ptr<T> value) const {
    std::lock_guard lock(core_->states_mutex);
    return core_->states.try_emplace(std::type_index(typeid(T)), std::move(value)).second;
  }

  // The shared value of type T, or nullptr when none was registered.
  template <class T>
  std::shared_ptr<T> state() const {
    std::lock_guard lock(core_->states_mutex);
    const auto it = core_->states.find(std::type_index(typeid(T)));
    if (it == core_->states.end()) return nullptr;
    return std::static_pointer_cast<T>(it->second);
  }

  Runtime& runtime() const { return core_->runtime; }
  bool valid() const { return core_ != nullptr; }

 private:
  std::shared_ptr<AppCore> core_;
};

}  // namespace shell
