#pragma once

#include <string_view>

namespace shell {

inline constexpr int kFatalExitCode = 101;

// Writes one line to standard error and ends the process with exit code 101.
[[noreturn]] void fatal(std::string_view message);

}  // namespace shell
