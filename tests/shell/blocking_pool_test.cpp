#include "shell/blocking_pool.hpp"

#include <gtest/gtest.h>

#include <boost/asio/post.hpp>

#include <chrono>
#include <future>

#include "shell/app_handle.hpp"

namespace {

// A fresh application core serves both lanes without any start call.
TEST(BlockingPool, BothLanesRunJobsFromTheStart) {
  shell::AppCore core(nullptr);
  for (auto lane : {core.blocking.jobs(), core.blocking.network()}) {
    std::promise<void> ran;
    auto done = ran.get_future();
    boost::asio::post(lane, [&ran] { ran.set_value(); });
    EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  }
}

}  // namespace
