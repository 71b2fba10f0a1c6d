#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/asio/post.hpp>

#include <nlohmann/json.hpp>

#include "shell/blocking_pool.hpp"
#include "shell/runtime.hpp"
#include "shell/window_host.hpp"

namespace shell {

// Delivers native events to the pages; implemented by the window backend.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // Hands one event to every window's page. Callable from any thread.
  virtual void emit_to_all(std::string_view event, std::string payload_json) = 0;
  // The same, and it and the events before it go without waiting for the
  // next paced delivery (the last frame of a stream that a page acts on).
  virtual void emit_to_all_at_once(std::string_view event, std::string payload_json) {
    emit_to_all(event, std::move(payload_json));
  }
};

class AppHandle;

// A native listener of events that pages emit; runs on a run-time worker.
using NativeListener = std::function<void(const AppHandle& app, const std::string& payload_json)>;

// Event names: letters, digits, "-", "/", ":" and "_", at least one.
bool is_valid_event_name(std::string_view name);

// The shared application core that every handle points at.
struct AppCore {
  explicit AppCore(std::shared_ptr<EventSink> events) : events(std::move(events)) {}

  std::shared_ptr<EventSink> events;
  std::shared_ptr<WindowHost> windows;  // absent in a core without windows
  Runtime runtime;
  BlockingPool blocking;
  std::mutex states_mutex;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states;
  std::mutex listeners_mutex;
  std::unordered_map<std::string, std::vector<std::shared_ptr<const NativeListener>>> listeners;
};

// A cheap, copyable handle to the running application: events, typed shared
// state, the asynchronous run time and the pool for blocking jobs. Usable
// from any thread.
class AppHandle {
 public:
  AppHandle() = default;
  explicit AppHandle(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

  // Serialises once and emits to every window.
  void emit(std::string_view event, const nlohmann::json& payload) const { emit_json_text(event, payload.dump()); }
  // Emits to every window without waiting for the event's paced delivery.
  void emit_at_once(std::string_view event, const nlohmann::json& payload) const {
    if (core_ && core_->events) core_->events->emit_to_all_at_once(event, payload.dump());
  }

  // Emits text that is already valid JSON, unchanged: the page reads its keys
  // in the text's order and its numbers from the digits as written.
  void emit_json_text(std::string_view event, std::string payload_json) const {
    if (core_ && core_->events) core_->events->emit_to_all(event, std::move(payload_json));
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

  // Registers a native listener for an event that pages emit, for the rest
  // of the process. Fails only for an invalid event name.
  bool listen(const std::string& event, NativeListener listener) const {
    if (!is_valid_event_name(event)) return false;
    std::lock_guard lock(core_->listeners_mutex);
    core_->listeners[event].push_back(std::make_shared<const NativeListener>(std::move(listener)));
    return true;
  }

  // Hands a page's event to every native listener of its name, each as a
  // task on the run time. Answers how many listeners there were.
  std::size_t deliver_to_native(const std::string& event, const std::string& payload_json) const {
    std::vector<std::shared_ptr<const NativeListener>> targets;
    {
      std::lock_guard lock(core_->listeners_mutex);
      if (auto it = core_->listeners.find(event); it != core_->listeners.end()) targets = it->second;
    }
    for (auto& listener : targets) {
      boost::asio::post(core_->runtime.executor(),
                        [listener, app = *this, payload_json] { (*listener)(app, payload_json); });
    }
    return targets.size();
  }

  // Hands a window request to the UI thread; dropped in a core without windows.
  void on_ui_thread(std::function<void(RuntimeWindows&)> request) const {
    if (core_ && core_->windows) core_->windows->on_ui_thread(std::move(request));
  }

  Runtime& runtime() const { return core_->runtime; }
  BlockingPool& blocking() const { return core_->blocking; }
  bool valid() const { return core_ != nullptr; }

 private:
  std::shared_ptr<AppCore> core_;
};

}  // namespace shell
