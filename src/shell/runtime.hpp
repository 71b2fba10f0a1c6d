#pragma once

#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace shell {

// The asynchronous run time: one io_context run by a small fixed pool of
// worker threads. Asynchronous commands and long-running tasks live here.
class Runtime {
 public:
  Runtime() = default;
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  // Starts the workers once; later calls do nothing.
  void start(unsigned workers);
  boost::asio::io_context& context() { return io_; }
  boost::asio::io_context::executor_type executor() { return io_.get_executor(); }

 private:
  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard_{io_.get_executor()};
  std::vector<std::thread> workers_;
};

// The pool size used by the application.
unsigned default_worker_count();

}  // namespace shell
