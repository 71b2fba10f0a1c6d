// Edge coverage for code built with g++: GCC's -fsanitize-coverage=trace-pc
// calls __sanitizer_cov_trace_pc at every basic block, a hook libFuzzer no
// longer serves. The link wraps that symbol to here, and the caller's address
// is folded into libFuzzer's extra counters, which it reads as features.
// This file itself is built without coverage.
#include <cstddef>
#include <cstdint>

namespace {
constexpr std::size_t kCounters = 1 << 16;
__attribute__((section("__libfuzzer_extra_counters"), used)) std::uint8_t g_counters[kCounters];
}  // namespace

extern "C" void __wrap___sanitizer_cov_trace_pc() {
  const auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  ++g_counters[(pc ^ (pc >> 16)) % kCounters];
}

// GCC's trace-cmp also reports floating-point comparisons, which libFuzzer
// has no hook for; they carry nothing it could use.
extern "C" void __sanitizer_cov_trace_cmpf(float, float) {}
extern "C" void __sanitizer_cov_trace_cmpd(double, double) {}
