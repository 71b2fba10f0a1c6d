#pragma once

#include <boost/asio/io_context.hpp>

#include "shell/runtime.hpp"

namespace shell {

// Threads for jobs that block, kept apart from the run time's socket and
// timer threads so that the relay and the short commands never wait behind
// them. Two lanes: network transfers, which a slow server can stretch to
// minutes, and the other blocking jobs (whole-file reads, short sleeps), so
// that stalled transfers only ever hold up each other.
class BlockingPool {
 public:
  // Eight transfers may stall at once; a ninth waits for one of them.
  static constexpr unsigned kNetworkThreads = 8;
  static constexpr unsigned kJobThreads = 2;

  // Both lanes run from here on, so a job posted to them never waits for a
  // start that nobody made. Idle threads sleep until a job comes.
  BlockingPool() {
    network_.start(kNetworkThreads);
    jobs_.start(kJobThreads);
  }
  boost::asio::io_context::executor_type network() { return network_.executor(); }
  boost::asio::io_context::executor_type jobs() { return jobs_.executor(); }

 private:
  Runtime network_;
  Runtime jobs_;
};

}  // namespace shell
