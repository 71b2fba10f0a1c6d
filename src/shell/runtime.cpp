#include "shell/runtime.hpp"

#include <algorithm>

namespace shell {

Runtime::~Runtime() {
  guard_.reset();
  io_.stop();
  for (auto& worker : workers_) {
    // The last handle can be dropped by a task on a worker; that worker
    // cannot join itself.
    if (worker.get_id() == std::this_thread::get_id()) worker.detach();
    else worker.join();
  }
}

void Runtime::start(unsigned workers) {
  if (!workers_.empty()) return;
  for (unsigned i = 0; i < workers; ++i) {
    workers_.emplace_back([this] { io_.run(); });
  }
}

unsigned default_worker_count() { return std::clamp(std::thread::hardware_concurrency(), 2u, 4u); }

}  // namespace shell
