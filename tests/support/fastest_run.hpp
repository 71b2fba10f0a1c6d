#pragma once

#include <algorithm>
#include <chrono>
#include <limits>

namespace test {

// The shortest of `runs` runs of `work`, in seconds: what a busy machine
// lends the test least disturbed, for comparing two inputs as a ratio.
template <class Work>
double fastest_run_seconds(int runs, Work work) {
  double fastest = std::numeric_limits<double>::infinity();
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return fastest;
}

}  // namespace test
