#pragma once

#include <chrono>
#include <future>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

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
  // The job lane, one job at a time in the order they were posted: for work
  // on shared files whose calls must keep the page's order.
  boost::asio::strand<boost::asio::io_context::executor_type> jobs_in_order() { return jobs_in_order_; }

  // Waits, at most `bound`, until the in-order jobs posted so far have run:
  // at exit, so that a store save asked last still reaches the disk.
  void finish_in_order_jobs(std::chrono::milliseconds bound) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    boost::asio::post(jobs_in_order_, [done] { done->set_value(); });
    finished.wait_for(bound);
  }

 private:
  Runtime network_;
  Runtime jobs_;
  boost::asio::strand<boost::asio::io_context::executor_type> jobs_in_order_{jobs_.executor()};
};

}  // namespace shell
