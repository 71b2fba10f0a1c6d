#include "shell/runtime.hpp"

#include <algorithm>

namespace shell {

Runtime::~Runtime() {
  guard_.reset();
  io_.stop();
  for (auto& worker : workers_) worker.join();
}

void Runtime::start(unsigned workers) {
  if (!workers_.empty()) return;
  for (unsigned i = 0; i < workers; ++i) {
    workers_.emplace_back([this] { io_.run(); });
  }
}

unsigned default_worker_count() { return std::clamp(std::thread::hardware_concurrency(), 2u, 4u); }

}  // namespace shell
