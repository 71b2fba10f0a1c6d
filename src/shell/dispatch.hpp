#pragma once

#include <chrono>
#include <functional>

namespace shell {

// Runs `fn` on the UI thread (the GLib default main context) soon; callable
// from any thread. The idle source owns the closure and frees it when done.
void dispatch(std::function<void()> fn);

// As dispatch, once `delay` has passed.
void dispatch_after(std::chrono::milliseconds delay, std::function<void()> fn);

// True on the thread that runs the UI loop.
bool on_ui_thread();

}  // namespace shell
